#pragma once

#include "platform/controls/dialogs/LayoutDialog.h"

#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

// The banner across the top of a banner dialog: a bold title, a caption below it and an icon at
// the right end, on the base colour with a dividing line at the bottom.
class CZmBanner : public QWidget
{
    Q_OBJECT

public:
    explicit CZmBanner(QWidget* parent = nullptr);

    void SetIcon(const QIcon& icon);
    void SetTitle(const QString& title);
    void SetCaption(const QString& caption);

    const QIcon& Icon() const { return m_icon; }
    const QString& Title() const { return m_title; }
    const QString& Caption() const { return m_caption; }

    static constexpr int kIconSize = 32;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QString m_title;
    QString m_caption;
};

// The banner dialog: a layout dialog whose top kBannerHeight pixels show the banner. Derived
// layouts start with a fixed gap of that height so no control sits under it. Icons are the
// resource bundle's ":/icon/<id>".
class CZmDialog : public LYTLayoutDialog
{
    Q_OBJECT

public:
    static constexpr int kBannerHeight = 45;

    explicit CZmDialog(int templateId, QWidget* parent = nullptr, const QString& layoutName = QString());

    // The big and small window icon.
    void SetDialogIcon(int iconId);
    void SetDialogIcon(const QIcon& icon);
    void SetBannerIcon(int iconId);
    void SetBannerIcon(const QIcon& icon);
    void SetBannerTitle(const QString& title);
    void SetBannerCaption(const QString& caption);

    CZmBanner* Banner() const { return m_banner; }

    static QIcon ResourceIcon(int iconId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CZmBanner* m_banner;
};
