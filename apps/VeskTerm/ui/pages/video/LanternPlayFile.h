#pragma once

#include "pages/video/ChannelControls.h"
#include "wire/PageCommand.h"

#include <QString>

class CPageBuilder;
class CProductPage;

/// The graphic station's play controls its Video and Audio pages share: Play and Loop, which carry
/// the file only while "Append file number to Play and Loop Commands" is ticked, and the file field
/// with its Search. A page keeps one as a member, so the typed file survives like any other field.
class CLanternPlayFile {
public:
    explicit CLanternPlayFile(CProductPage& page) : m_page(page) {}

    void BuildPlayAndLoop(CPageBuilder& b, const ChannelControls::Selector& selector);
    void BuildSearch(CPageBuilder& b, const ChannelControls::Selector& selector);
    void BuildAppendBox(CPageBuilder& b);

private:
    /// [file] selector mnemonic; nothing when the ticked box's file is refused.
    PageCommand PlayCommand(const QByteArray& selector, const char* mnemonic);

    CProductPage& m_page;
    QString m_fileText = QStringLiteral("1");
    int m_append = 1;
};
