#include "app/shell/main/MainDlg.h"

#include "app/setup/models/CustomModel.h"
#include "common/bus/ZEMISend.h"
#include "common/messages/ModelRecords.h"
#include "common/settings/ZEMIAppValues.h"
#include "config/ZemiConfig.h"
#include "graph/models/BaseModel.h"

#include <QtCore/QDir>

#include <algorithm>
#include <iostream>
#include <utility>

namespace {

constexpr char kCustomModelsFolder[] = "CustomModels";
constexpr char kCustomModelMask[] = "*.model";
// The models window's answer when it took a model; any other answer means it deleted the model
// (an id already taken) or could not take it.
constexpr char kRegistered[] = "SUCCESS";
constexpr char kIdentTaken[] = "ERROR (Ident Taken)";

// True when a registered model has the fixed identifier: two models of one identifier would
// share their "Models" setting and be applied as one.
bool isIdentRegistered(const QString& uniqueIdent)
{
    tagREGISTEREDLIST_DATA registered;
    ZEMISendMessage(message::kGraphRegistredModels, &registered);
    if (registered.models == nullptr)
        return false;
    return std::any_of(registered.models->cbegin(), registered.models->cend(), [&uniqueIdent](const IBaseModel* model) {
        return model != nullptr && model->GetUniqueIdent() == uniqueIdent;
    });
}

// Reads the model file and offers the model to the models window; the reply, or an empty text
// when the file is no model file and nothing was offered. A model of an identifier that is
// registered already is refused here. A model nobody answered for is deleted here, as nobody
// else owns it.
QString registerCustomModelFile(const QString& path, QString& modelId)
{
    auto* model = new CCustomModel();
    if (!model->ReadModelFile(path)) {
        model->Delete();
        return {};
    }
    if (isIdentRegistered(model->GetUniqueIdent())) {
        model->Delete();
        return QLatin1String(kIdentTaken);
    }
    modelId = model->GetModelId();
    const QString reply = ZEMISendMsg(QString::fromLatin1(message::kGraphRegisterModel), model);
    if (reply.isEmpty())
        model->Delete();
    return reply;
}

} // namespace

void CMainDlg::LoadCustomModels()
{
    QList<tagLOADED_CUSTOM_MODEL> previous = std::exchange(m_customModels, {});
    const QString folder = QDir(GetZmAppDataDir()).filePath(QLatin1String(kCustomModelsFolder)) + QLatin1Char('/');
    QDir().mkpath(folder);
    QStringList names;
    ListFiles(folder, QLatin1String(kCustomModelMask), names);

    StartConfigRead();
    std::cout << "Loading Custom Models:" << std::endl;
    for (const QString& name : std::as_const(names)) {
        const QString path = folder + name;
        // Paths compare exactly: two files whose names differ only in case are two models.
        const auto known = std::find_if(previous.begin(), previous.end(),
                                        [&path](const tagLOADED_CUSTOM_MODEL& loaded) { return loaded.filePath == path; });
        if (known != previous.end()) {
            m_customModels.append(*known);
            previous.erase(known);
            continue;
        }
        QString modelId;
        const QString reply = registerCustomModelFile(path, modelId);
        std::cout << "  Loading Custom Model File:" << path.toStdString() << " -- "
                  << (reply.isEmpty() ? std::string("not read") : reply.toStdString()) << std::endl;
        if (reply == QLatin1String(kRegistered))
            m_customModels.append({path, modelId});
    }
    EndConfigRead();

    // The models window deletes what it unregisters; an id it no longer holds is answered with an
    // error and changes nothing.
    for (tagLOADED_CUSTOM_MODEL& gone : previous)
        ZEMISendMsg(QString::fromLatin1(message::kGraphUnregisterModel), &gone.modelId);
    std::cout << "Finished Loading Custom Models" << std::endl << std::endl;
}
