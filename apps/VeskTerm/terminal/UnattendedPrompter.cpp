/*
 * Answers prompts without a user. Show picks the answer from the set of buttons, turns prompt and
 * answer into one line, and writes it to stderr and, if there is a log, to that too.
 * m_savedElsewhere carries over between calls, so a repeated save failure gets a different answer
 * from the first.
 */
#include "terminal/UnattendedPrompter.h"

#include "terminal/LogSink.h"

#include <QDir>
#include <QTemporaryFile>

#include <cstdio>

namespace {

Prompter::Answer AnswerFor(Prompter::Buttons buttons, bool savedElsewhere) {
    switch (buttons) {
    case Prompter::Buttons::Ok: return Prompter::Answer::Ok;
    case Prompter::Buttons::OkCancel: return Prompter::Answer::Cancel;
    case Prompter::Buttons::YesNo: return Prompter::Answer::No;
    case Prompter::Buttons::RetrySaveElsewhereDiscard:
        // The first failed save is sent to another file. Once that answer has been given, the next
        // one drops the changes, so a caller that asks again after each failure cannot loop
        // forever.
        return savedElsewhere ? Prompter::Answer::Discard : Prompter::Answer::SaveElsewhere;
    }
    return Prompter::Answer::Cancel;
}

} // namespace

QString UnattendedPrompter::Line(const Prompt& prompt, Answer answer) {
    QString line = prompt.text;
    // A failed save states the fault, then asks what to do: the question is answered here.
    if (prompt.buttons == Buttons::RetrySaveElsewhereDiscard)
        line = line.section(QLatin1String("\n\n"), 0, 0);
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    // Collapses runs of spaces as well: two line breaks in a row have become two spaces by now and
    // end as one.
    line = line.simplified();
    switch (answer) {
    case Answer::Cancel: line += QStringLiteral(" (Not asked in an unattended run: answered Cancel.)"); break;
    case Answer::No: line += QStringLiteral(" (Not asked in an unattended run: answered No.)"); break;
    case Answer::SaveElsewhere:
        line += QStringLiteral(" (Unattended run: saving them to a file in the temporary folder.)");
        break;
    case Answer::Discard: line += QStringLiteral(" (Unattended run: the changes are dropped.)"); break;
    default: break;
    }
    return line;
}

Prompter::Answer UnattendedPrompter::Show(const Prompt& prompt) {
    const Answer answer = AnswerFor(prompt.buttons, m_savedElsewhere);
    if (answer == Answer::SaveElsewhere)
        m_savedElsewhere = true;
    const QString line = Line(prompt, answer);
    std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
    std::fflush(stderr);
    if (m_log)
        m_log->AppendLog(line.toUtf8() + "\r\n", false);
    return answer;
}

QString UnattendedPrompter::ChooseSaveFile(const QString&, const QString&) {
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("VeskTerm-settings-XXXXXX.conf")));
    // The file must outlive this object, since only its name is returned.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}
