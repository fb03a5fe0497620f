#pragma once

#include <QLabel>

/// A status line that fits its column: a long value (a by-id link, a path deep in a build folder)
/// is shortened in the middle on screen, so its start and its end stay visible. text(), the tooltip
/// and what assistive tools read stay the whole line.
class StatusLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit StatusLineLabel(QWidget* parent = nullptr);

    /// Sets the line; the tooltip is the line too when the value does not fit.
    void SetLine(const QString& line);
    /// What is painted at the current width: the caption up to its last tab, then the value,
    /// shortened in the middle when it does not fit.
    QString ShownValue() const;

    /// A value is never shortened to fewer characters than this (the ellipsis not counted).
    static constexpr int kLeastShownCharacters = 26;

    QSize minimumSizeHint() const override;
    /// No more than the least: a long value does not widen its column, it is shortened.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The caption ("Port:\t\t ") and the value after it.
    std::pair<QString, QString> Parts() const;
    int CaptionWidth(const QString& caption) const;
    void UpdateToolTip();
};
