#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtCore/QPointer>

class CVLDNumericEdit;

// The ranges of a graph's two axes, edited as numbers: x minimum (control 1002), x maximum
// (1001), y minimum (1004) and y maximum (1003). OK refuses a minimum above its maximum and,
// on a logarithmic axis, a negative limit; the dialog then stays open with the focus on the
// offending field.
class CGraphSettDlg : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 177;

    explicit CGraphSettDlg(QWidget* parent = nullptr);
    ~CGraphSettDlg() override;

    void SetXMinimum(float value) { m_xMinimum = value; }
    void SetXMaximum(float value) { m_xMaximum = value; }
    void SetYMinimum(float value) { m_yMinimum = value; }
    void SetYMaximum(float value) { m_yMaximum = value; }
    float GetXMinimum() const { return m_xMinimum; }
    float GetXMaximum() const { return m_xMaximum; }
    float GetYMinimum() const { return m_yMinimum; }
    float GetYMaximum() const { return m_yMaximum; }
    void SetXLogarithmic(bool logarithmic) { m_xLogarithmic = logarithmic; }
    void SetYLogarithmic(bool logarithmic) { m_yLogarithmic = logarithmic; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Shows the message and focuses the field when the pair is refused.
    bool CheckPair(CVLDNumericEdit* minimumEdit, float minimum, CVLDNumericEdit* maximumEdit, float maximum,
                   bool logarithmic);

    QPointer<CVLDNumericEdit> m_xMinimumEdit;
    QPointer<CVLDNumericEdit> m_xMaximumEdit;
    QPointer<CVLDNumericEdit> m_yMinimumEdit;
    QPointer<CVLDNumericEdit> m_yMaximumEdit;
    bool m_xLogarithmic = false;
    bool m_yLogarithmic = false;
    float m_xMinimum = 0;
    float m_xMaximum = 0;
    float m_yMinimum = 0;
    float m_yMaximum = 0;
};
