#pragma once

#include "platform/controls/buttons/CustomButton.h"

// The main dialog's graph-setting button: a plain face with a raised edge, sunken while the
// button is held down or checked, and its text centred in the font of the window it sits in.
class CGraphSettingBtn : public CCustomButton
{
    Q_OBJECT

public:
    explicit CGraphSettingBtn(QWidget* parent = nullptr);
    ~CGraphSettingBtn() override;

protected:
    void DrawItem(QPainter& painter, const QRect& rect, ButtonState state) override;
};
