#pragma once

#include "platform/controls/layout/LayoutMgr.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <optional>

// The dialog base with automatic layout. Its content is built in code: controls in the derived
// constructor, the layout in OnInitDialog, which runs once, before the dialog is first shown
// (DoModal, Create or show). Derived dialogs call the base's OnInitDialog, OnSize and OnDestroy
// first. The dialog lays out its controls again on every resize and never gets smaller than the
// layout's minimum.
//
// A top-level dialog with a layout name keeps its placement in the configuration store, section
// "DialogPlacement", entry named by the layout name, as "x,y,w,h" (the client area in screen
// coordinates); it is read when the dialog is initialised and written when its window ends.
class LYTLayoutDialog : public QDialog, public LYTLayoutMgr
{
    Q_OBJECT

public:
    // Results of a modal run.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // The size grip shows the resize handle in the bottom right corner; the dialog can be resized
    // by its frame either way.
    explicit LYTLayoutDialog(int templateId, QWidget* parent = nullptr, const QString& layoutName = QString(),
                             bool sizeGrip = false);
    ~LYTLayoutDialog() override;

    // Initialises the dialog when it was not yet, then runs it modally: IDOK or IDCANCEL, or the
    // value given to EndDialog. A dialog that ends itself during initialisation is never shown.
    int DoModal();
    // Modeless: initialises the dialog as a window of its own (owned by the parent when one is
    // given) without showing it; false when it ended itself during initialisation.
    bool Create(QWidget* parent = nullptr);
    // Modeless as a pane inside the parent: a child widget that Enter and Escape pass through to
    // the window around it. Not shown; the parent places and shows it.
    bool CreateChild(QWidget* parent);
    // Ends the modal run or closes the modeless window with the result.
    void EndDialog(int result);
    // Closes the window without a result (a pane its owner takes down); OnDestroy runs.
    void DestroyWindow();

    int GetTemplateId() const { return m_templateId; }
    const QString& GetLayoutName() const { return m_layoutName; }
    bool IsInitialised() const { return m_initialised; }

    // The stored placement of a layout name when it is four integers with a positive size.
    static std::optional<QRect> StoredPlacement(const QString& layoutName);
    // The rectangle moved (and, when larger, shrunk) onto the nearest screen when it lies off
    // every screen; unchanged when it touches one or there are no screens.
    static QRect OntoNearestScreen(const QRect& placement);

    // Lays the controls out and makes the layout's minimum the dialog's.
    void UpdateLayout() override;

    void accept() override;
    void reject() override;
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    // Restores the placement. Returns true (the system's "focus the first control").
    virtual bool OnInitDialog();
    // The client area's new size: lays the controls out again.
    virtual void OnSize(int width, int height);
    // The window ends: stores the placement.
    virtual void OnDestroy();
    // OK and Cancel (also Enter, Escape and the close box) end the dialog with IDOK or IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs OnInitDialog once; false when the dialog ended itself meanwhile.
    bool Initialise();
    // Runs OnDestroy once per shown life of the window.
    void Destroy();
    void RestorePlacement();
    void SavePlacement() const;

    int m_templateId;
    QString m_layoutName;
    bool m_initialised = false;
    bool m_initialising = false;
    bool m_endedWhileInitialising = false;
    bool m_destroyed = false;
    int m_result = IDCANCEL;
};
