/*
 * Moves axis ranges and labels between the graph and its two modal dialogs. The settings path uses
 * one axis search both to fill the dialog and to read it back, so the limits return to the axes
 * they came from. Nothing in the graph changes unless the user ends a dialog with OK.
 */
#include "graph/window/KGraph.h"

#include "graph/axes/KAxis.h"
#include "graph/dialogs/GraphSettDlg.h"
#include "graph/dialogs/LabelsDlg.h"

// The first match in index order wins, so a second axis on the same pair of sides never reaches
// the dialog.
CKAxis* CKGraph::FindSettingsAxis(bool horizontal) const
{
    for (CKAxis* axis : m_axes) {
        const int position = axis->GetPosition();
        const bool match = horizontal ? (position == AXIS_POS_TOP || position == AXIS_POS_BOTTOM)
                                      : (position == AXIS_POS_LEFT || position == AXIS_POS_RIGHT);
        if (match)
            return axis;
    }
    return nullptr;
}

bool CKGraph::PrepareSettingsDialog(CGraphSettDlg& dialog) const
{
    const CKAxis* x = FindSettingsAxis(true);
    const CKAxis* y = FindSettingsAxis(false);
    if (!x || !y)
        return false;
    // The cast keeps about seven significant digits: a limit of 16777217 enters the dialog as
    // 16777216.
    dialog.SetXMinimum(static_cast<float>(x->GetMinimum()));
    dialog.SetXMaximum(static_cast<float>(x->GetMaximum()));
    dialog.SetYMinimum(static_cast<float>(y->GetMinimum()));
    dialog.SetYMaximum(static_cast<float>(y->GetMaximum()));
    // A logarithmic axis cannot take a negative limit: the dialog refuses one at once.
    dialog.SetXLogarithmic(x->GetType() == AXIS_TYPE_LOG);
    dialog.SetYLogarithmic(y->GetType() == AXIS_TYPE_LOG);
    return true;
}

bool CKGraph::ApplySettingsDialog(const CGraphSettDlg& dialog)
{
    CKAxis* x = FindSettingsAxis(true);
    CKAxis* y = FindSettingsAxis(false);
    if (!x || !y)
        return false;
    // Both are asked, each refusing what its scale cannot show; the ranges count as taken only
    // when both took theirs.
    const bool xTaken = x->SetRange(dialog.GetXMinimum(), dialog.GetXMaximum());
    const bool yTaken = y->SetRange(dialog.GetYMinimum(), dialog.GetYMaximum());
    // A false result can still leave one of the two axes with its new range.
    return xTaken && yTaken;
}

bool CKGraph::RunSettingsDialog()
{
    CGraphSettDlg dialog(this);
    if (!PrepareSettingsDialog(dialog))
        return false;
    if (dialog.DoModal() != LYTLayoutDialog::IDOK)
        return false;
    return ApplySettingsDialog(dialog);
}

bool CKGraph::RunLabelsDialog()
{
    CLabelsDlg dialog(this);
    dialog.SetLabels(m_labels);
    if (dialog.DoModal() != LYTLayoutDialog::IDOK)
        return false;
    SetLabels(dialog.GetLabels());
    repaint();
    return true;
}
