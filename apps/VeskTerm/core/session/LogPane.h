#pragma once

#include "session/LogRenderer.h"

#include <QByteArray>
#include <QString>

/// Where the log lives: the log pane in the window, a plain string in tests. Keeping one copy of the
/// log (the pane's) matters with megabytes of it. Data comes as bytes with its log mode, so a pane may
/// keep the bytes and render them when they are read; the text it shows is always the rendering.
class LogPane {
public:
    virtual ~LogPane() = default;
    /// Literal text.
    virtual void AppendText(const QString& piece) = 0;
    /// Data of a message: NUL markers and zero bytes are zero bytes, shown by the mode.
    virtual void AppendData(const QByteArray& data, int mode) {
        AppendText(LogRenderer::RenderData(data, mode));
    }
    /// Received bytes, each shown as it arrived by the mode.
    virtual void AppendReceived(const QByteArray& bytes, int mode) {
        AppendText(LogRenderer::RenderReceivedData(bytes, mode));
    }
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
