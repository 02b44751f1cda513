#pragma once

#include "common/ui/GuiItems.h"

class IBaseAnalyzer;
class QWidget;
struct tagFREQBAND;

// The modal band editor of the configurable correlation analyzer: the label, the two band edges
// and the thresholds A (normal) and B (suspect, "slight" for the falling technique). It checks the
// input and stores the band in the settings file under the file's current technique; the caller
// reads the file again afterwards. The analyzer only gives the caption and outlives the editor,
// which lives on the caller's stack for one Edit.
class CXCorrAnalyzerEditor : public IBaseGuiManager
{
public:
    // band: the band to change in place, or null for a new band.
    CXCorrAnalyzerEditor(IBaseAnalyzer* analyzer, int technique, tagFREQBAND* band);

    void OnGuiItemMessage(IBaseGuiItem* item, const ZmGuiItemMessage* message) override;
    void OnCreateGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root) override;
    void OnInitGuiItems(IBaseGuiItem* dialog, IBaseGuiItem* root) override;
    virtual ~CXCorrAnalyzerEditor();
    // Runs the dialog modally in the parent.
    virtual void Edit(QWidget* parent);

    // The items while the dialog runs, for tests; null otherwise.
    IBaseGuiItem* Dialog() const { return m_pDialog; }
    IBaseGuiItem* LabelEdit() const { return m_pLabelEdit; }
    IBaseGuiItem* MinFreqEdit() const { return m_pMinFreqEdit; }
    IBaseGuiItem* MaxFreqEdit() const { return m_pMaxFreqEdit; }
    IBaseGuiItem* Level1Edit() const { return m_pLevel1Edit; }
    IBaseGuiItem* Level2Edit() const { return m_pLevel2Edit; }
    IBaseGuiItem* Level1Copy() const { return m_pLevel1Copy; }
    IBaseGuiItem* Level2Copy() const { return m_pLevel2Copy; }
    IBaseGuiItem* OkButton() const { return m_pOkButton; }
    IBaseGuiItem* CancelButton() const { return m_pCancelButton; }

private:
    // The first message the input earns, untranslated; null when the input passes.
    const char* CheckInput() const;
    void SaveBand();
    void EndDialog(int result);
    IBaseGuiItem* Spawn(int code, const QString& text = QString(), int width = -1);
    IBaseGuiItem* AddRow(IBaseGuiItem* parent, int height);
    void AddLevelRow(IBaseGuiItem* group, int labelWidth, int level);

    IBaseAnalyzer* m_pAnalyzer;
    tagFREQBAND* m_pBand;
    IBaseGuiItem* m_pDialog = nullptr;
    IBaseGuiItem* m_pLabelEdit = nullptr;
    IBaseGuiItem* m_pMinFreqEdit = nullptr;
    IBaseGuiItem* m_pMaxFreqEdit = nullptr;
    IBaseGuiItem* m_pLevel1Edit = nullptr;
    IBaseGuiItem* m_pLevel2Edit = nullptr;
    IBaseGuiItem* m_pLevel1Copy = nullptr;
    IBaseGuiItem* m_pLevel2Copy = nullptr;
    IBaseGuiItem* m_pOkButton = nullptr;
    IBaseGuiItem* m_pCancelButton = nullptr;
    int m_nTechnique;
};
