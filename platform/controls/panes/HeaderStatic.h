#pragma once

#include <QtWidgets/QLabel>

// A section heading of a dialog: its text at the left, followed on the text's middle line by an
// etched rule (a dark line over a light one) that runs to the right edge. Without text the rule
// spans the whole width.
class CHeaderStatic : public QLabel
{
    Q_OBJECT

public:
    explicit CHeaderStatic(QWidget* parent = nullptr);
    explicit CHeaderStatic(const QString& text, QWidget* parent = nullptr);

    // Space between the text and the rule.
    static constexpr int RuleGap = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
};
