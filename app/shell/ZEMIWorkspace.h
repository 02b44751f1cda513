#pragma once

#include <QtWidgets/QWidget>

// The main dialog's workspace area: a plain window filled with the button face colour, on which
// the dialog places its panes.
class CZEMIWorkspace : public QWidget
{
    Q_OBJECT

public:
    explicit CZEMIWorkspace(QWidget* parent = nullptr);
    ~CZEMIWorkspace() override;
};
