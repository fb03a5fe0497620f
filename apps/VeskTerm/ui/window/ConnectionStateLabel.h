#pragma once

#include "session/ConnectionState.h"

#include <QLabel>

/// How well two colours stand apart, from 1 (the same) to 21 (black on white), as accessibility
/// guidelines measure it.
double ContrastRatio(const QColor& a, const QColor& b);

/// The status panel's first line: whether the connection is open, closed or failed, and why it
/// failed, in a colour taken from the palette (so a dark theme reads it as well as a light one). The
/// whole reason is the tooltip; the line shows its first sentence.
class ConnectionStateLabel : public QLabel {
    Q_OBJECT
public:
    explicit ConnectionStateLabel(QWidget* parent = nullptr);

    void SetState(const ConnectionState& state);
    const ConnectionState& State() const { return m_state; }

    /// The text colour of a state on a palette: green for open, red for failed, each as light or as
    /// dark as the palette's window needs to read it; the dimmed text colour for closed.
    static QColor ColourFor(ConnectionState::Kind kind, const QPalette& palette);
    /// What the line shows: "Open", "Closed", or "Failed: " and the reason's first sentence.
    static QString ShortText(const ConnectionState& state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyColour();

    ConnectionState m_state;
};
