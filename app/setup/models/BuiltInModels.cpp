/*
 * Creates five models in a fixed order and offers each over the message bus. The reply decides on
 * ownership: a non-empty one leaves the model with the receiver, an empty one has it deleted here.
 */
#include "app/setup/models/BuiltInModels.h"

#include "app/setup/models/AdmittanceModel.h"
#include "app/setup/models/CustomModel.h"
#include "app/setup/models/ImpedanceModel.h"
#include "app/setup/models/ResponseLinearModel.h"
#include "app/setup/models/ResponseModel.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"

#include <array>

namespace {

// The reply of the models window; without one nobody took the model, which would otherwise be
// lost.
QString registerOneModel(IBaseModel* model)
{
    const QString reply = ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), model);
    if (reply.isEmpty())
        model->Delete();
    return reply;
}

} // namespace

QStringList RegisterBuiltInModels()
{
    const std::array<IBaseModel*, 5> models{new CCustomModel(), new CAdmittanceModel(), new CImpedanceModel(),
                                            new CResponseLinearModel(), new CResponseModel()};
    QStringList replies;
    // A model may already be deleted when its call returns, so its pointer must not be used
    // afterwards.
    for (IBaseModel* model : models)
        replies.append(registerOneModel(model));
    return replies;
}
