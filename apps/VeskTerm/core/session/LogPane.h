#pragma once

#include <QString>

/// Where the rendered log text lives: the log pane in the window, a plain string in tests. Keeping
/// one copy of the text (the pane's) matters with megabytes of log.
class LogPane {
public:
    virtual ~LogPane() = default;
    virtual void AppendText(const QString& piece) = 0;
    virtual void Clear() = 0;
    virtual QString Text() const = 0;
};

/// A LogPane that is only a string.
class StringLogPane : public LogPane {
public:
    void AppendText(const QString& piece) override { m_text += piece; }
    void Clear() override { m_text.clear(); }
    QString Text() const override { return m_text; }

private:
    QString m_text;
};
