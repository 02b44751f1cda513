#pragma once

#include "common/bus/ZEMIDataClient.h"
#include "platform/controls/layout/LayoutMgr.h"
#include "platform/controls/tabs/TabPage.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

inline constexpr int kNameplateTabTemplate = 399;
inline constexpr int kObjectTemperatureLabelId = 1080;

// The first page of the main dialog: the read-only nameplate of the file selected in the legend.
// It follows the selection over the bus and empties itself when the file it shows is closed.
class CNameplateTab : public DataClientWindow<CTabPageSSL>
{
    ZEMI_DECLARE_SUBMAP(CNameplateTab)

public:
    explicit CNameplateTab(QWidget* parent);

    // Joins the bus: the selection of the legend and the closing of files reach the page.
    bool AttachToBus();

    void OnFileSelected(IZEMIDataItem* item);
    void OnCloseFile(IZEMIDataItem* item);
    // Fills the form again from the file shown, after its nameplate was edited.
    void ReloadNameplate();

    QString GetShownFile() const { return m_shownFile; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void showFile(const QString& fileId, const QString& path);
    void clearForm();

    QString m_shownFile;
    // The legend's id of the file shown, which "ZEMI_CloseFile" names.
    QString m_shownFileId;
    QFont m_font;
    QPointer<QLabel> m_objectTemperatureLabel;
    LYTLayoutMgr m_layout;
};
