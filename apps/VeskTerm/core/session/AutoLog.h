#pragma once

#include "session/LogFileWriter.h"
#include "session/LogPane.h"

#include <QObject>
#include <QString>

struct LogSettings;

/// Automatic logging to a file: a log pane that passes every piece on to the pane that shows it and
/// appends it to the file the log settings name. Clearing the shown log leaves the file alone.
class AutoLog : public QObject, public LogPane {
    Q_OBJECT
public:
    explicit AutoLog(LogPane& shown, QObject* parent = nullptr);
    /// Writes what is pending and closes the file; a failure then is not reported (its owner is going).
    ~AutoLog() override;

    /// The pane the text is shown in from now on.
    void SetShown(LogPane& shown) { m_shown = &shown; }

    /// Starts or stops the file as the settings say; a file already being written stays open.
    /// A file that cannot be opened is reported with Failed and kept in Error().
    void Apply(const LogSettings& settings);
    /// Writes what is pending and closes the file.
    void Stop();
    /// Writes what is still held to the file now.
    void Flush();
    /// The file being appended to, empty when none.
    QString Path() const;
    /// Why the file named in the settings is not written (the log's line), or empty.
    const QString& Error() const { return m_error; }

    // LogPane
    void AppendText(const QString& piece) override;
    void AppendData(const QByteArray& data, int mode) override;
    void AppendReceived(const QByteArray& bytes, int mode) override;
    void Clear() override;
    QString Text() const override;

signals:
    /// The file could not be opened or written; line is the log's line, ending in CR LF.
    void Failed(const QByteArray& line);

private:
    LogPane* m_shown;
    LogFileWriter m_file;
    QString m_error;
};
