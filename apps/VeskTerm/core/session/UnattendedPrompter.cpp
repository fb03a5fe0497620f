/*
 * Answers prompts without a person. Show picks an answer from the set of buttons, turns prompt and
 * answer into one line, and writes it to stderr and, if set, the log. For a failed save the object
 * keeps state between calls: the first such prompt gets SaveElsewhere, later ones Discard.
 * ChooseSaveFile supplies the file for that one rescue and leaves its failure reason in
 * m_rescueFailure, which a later Discard line quotes.
 */
#include "session/UnattendedPrompter.h"

#include "session/LogSink.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

Prompter::Answer AnswerFor(Prompter::Buttons buttons, bool savedElsewhere) {
    switch (buttons) {
    case Prompter::Buttons::Ok: return Prompter::Answer::Ok;
    case Prompter::Buttons::OkCancel: return Prompter::Answer::Cancel;
    case Prompter::Buttons::YesNo: return Prompter::Answer::No;
    case Prompter::Buttons::RetrySaveElsewhereDiscard:
        // Retry is not chosen: with nobody there to remove the cause, the same failure could come
        // back without end.
        return savedElsewhere ? Prompter::Answer::Discard : Prompter::Answer::SaveElsewhere;
    }
    return Prompter::Answer::Cancel;
}

} // namespace

QString UnattendedPrompter::Line(const Prompt& prompt, Answer answer, const QString& why) {
    // The cut at the first blank line must come before line breaks become spaces, or there would
    // be no "\n\n" left to find.
    QString line = prompt.text;
    // A failed save states the fault, then asks what to do: the question is answered here.
    if (prompt.buttons == Buttons::RetrySaveElsewhereDiscard)
        line = line.section(QLatin1String("\n\n"), 0, 0);
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    line = line.simplified();
    switch (answer) {
    case Answer::Cancel: line += QStringLiteral(" (Not asked in an unattended run: answered Cancel.)"); break;
    case Answer::No: line += QStringLiteral(" (Not asked in an unattended run: answered No.)"); break;
    case Answer::SaveElsewhere:
        line += QStringLiteral(" (Unattended run: saving them to a file in the temporary folder.)");
        break;
    case Answer::Discard:
        line += why.isEmpty() ? QStringLiteral(" (Unattended run: the changes are dropped.)")
                              : QStringLiteral(" (Unattended run: %1; the changes are dropped.)").arg(why);
        break;
    default: break;
    }
    return line;
}

Prompter::Answer UnattendedPrompter::Show(const Prompt& prompt) {
    const Answer answer = AnswerFor(prompt.buttons, m_savedElsewhere);
    if (answer == Answer::SaveElsewhere)
        m_savedElsewhere = true;
    // The reason goes along only with Discard.
    const QString line = Line(prompt, answer, answer == Answer::Discard ? m_rescueFailure : QString());
    std::fprintf(stderr, "VeskTerm: %s\n", qPrintable(line));
    std::fflush(stderr);
    if (m_log)
        m_log->AppendLog(line.toUtf8() + "\r\n", false);
    return answer;
}

QString UnattendedPrompter::ChooseSaveFile(const QString&, const QString&) {
    // A TMPDIR that names no folder gives an empty temporary path: the file would land in the
    // current folder, where nobody looks for it.
    const QString folder = QDir::tempPath();
    // With an empty temporary path the message would name no folder, so it shows the TMPDIR value
    // instead.
    const QString named = folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_rescueFailure =
            QStringLiteral("no file could be made in the temporary folder %1 (it is not a folder)")
                .arg(QDir::toNativeSeparators(named));
        return {};
    }
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("VeskTerm-settings-XXXXXX.conf")));
    // The file object dies on return; with auto-removal on, the returned name would point to a
    // deleted file.
    file.setAutoRemove(false);
    if (!file.open()) {
        m_rescueFailure = QStringLiteral("no file could be made in the temporary folder %1 (%2)")
                              .arg(QDir::toNativeSeparators(folder), file.errorString());
        return {};
    }
    return file.fileName();
}
