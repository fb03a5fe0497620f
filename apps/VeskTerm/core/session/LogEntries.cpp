#include "session/LogEntries.h"

#include "channels/PcClockInfo.h"
#include "session/LogDocument.h"
#include "session/LogRenderer.h"
#include "settings/TerminalSettings.h"

namespace {

const QByteArray kLineEnd = "\r\n";

} // namespace

void DocumentSink::AppendPlain(const QByteArray& text, LogDirection direction) {
    m_document.AppendText(LogRenderer::RenderPlain(text), direction);
}

void DocumentSink::AppendData(const QByteArray& data, int mode, LogDirection direction) {
    m_document.AppendData(data, mode, direction);
}

void DocumentSink::AppendReceived(QByteArrayView bytes, int mode) {
    m_document.AppendReceived(bytes, mode);
}

void LogEntries::TimeStamp(EntrySink& sink, const LogSettings& log, const PcClockInfo& clock,
                           LogDirection direction) {
    if (!log.showTimeStamp)
        return;
    const QByteArray time = log.showMilliseconds
                                ? clock.LocalNow().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()
                                : clock.TimeTextForCommand();
    sink.AppendPlain("[" + time + "] ", direction);
}

LogEntries::Failures LogEntries::Send(EntrySink& sink, const Channel& channel, const DeviceConnection& where,
                                      const SendResult& result, const QByteArray& shown,
                                      const LogSettings& log, const PcClockInfo& clock) {
    const ChannelLogForm texts = channel.LogForm(where);
    if (result.status == SendStatus::NotOpen)
        return {true, texts.notOpen, channel.NotOpenReason(where)};
    // An entry never starts inside a received line.
    if (texts.received.linesStayOpen && !m_newEntryPending)
        sink.AppendPlain(kLineEnd, LogDirection::Received);
    if (texts.endsEntry)
        m_newEntryPending = true;
    // Logging a message that never left as "Sent" would mislead; the next send reopens.
    if (result.status == SendStatus::NotWritten)
        return {true, texts.notWritten, {}};
    if (texts.received.timeStamped)
        TimeStamp(sink, log, clock, LogDirection::Sent);
    if (log.showDetails)
        sink.AppendPlain("Sent (" + texts.where + "):  ", LogDirection::Sent);
    sink.AppendData(shown, log.logMode, LogDirection::Sent);
    sink.AppendPlain(kLineEnd, LogDirection::Sent);
    if (!result.reply.isEmpty())
        Received(sink, channel.ReceivedForm(), result.reply, texts.where, false, log, clock);
    return {};
}

void LogEntries::Received(EntrySink& sink, const ChannelReceivedForm& form, QByteArrayView bytes,
                          const QByteArray& from, bool vesknet, const LogSettings& log,
                          const PcClockInfo& clock) {
    // The header comes before the first byte of a new entry. Only a line left open (serial) clears
    // newEntryPending, so after any send every datagram gets its own; a USB reply is always headed.
    if (form.headsEveryReply || m_newEntryPending) {
        if (form.linesStayOpen)
            m_newEntryPending = false;
        if (form.timeStamped)
            TimeStamp(sink, log, clock, LogDirection::Received);
        if (form.headsEveryReply || log.showDetails)
            sink.AppendPlain("Received (" + from + ")" + (vesknet ? " *VeskNet*" : "") + form.headerEnd,
                             LogDirection::Received);
    }
    // Rendering a serial burst at once keeps big inflows cheap; the line is closed after a burst
    // that held a line end.
    sink.AppendReceived(bytes, log.logMode);
    if (!form.linesStayOpen || bytes.contains('\r') || bytes.contains('\n')) {
        sink.AppendPlain(kLineEnd, LogDirection::Received);
        if (form.linesStayOpen)
            m_newEntryPending = true;
    }
}

void LogEntries::CloseOpenLine(EntrySink& sink) {
    if (!m_newEntryPending)
        sink.AppendPlain(kLineEnd, LogDirection::Received);
    m_newEntryPending = true;
}
