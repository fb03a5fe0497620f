#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class ProductInfo;

/// One simulated product: what it answers to each request, and the little state that makes a
/// status or get query answer what was last set. Requests come without their carriage return (text)
/// or as one whole framed packet (the 8-bit show controllers); replies are the bytes to send back.
class SimProduct {
public:
    enum class Transport { Playing, Looping, Stopped, Paused, Still };

    explicit SimProduct(const ProductInfo& product);

    const QString& Name() const { return m_name; }

    /// The reply to one text request (no CR), with its CR; empty when the product stays silent.
    QByteArray HandleText(const QByteArray& request);
    /// The reply to one framed packet as the show controllers take it; empty for "No Reponse".
    QByteArray HandlePacket(const QByteArray& packet);

    /// Behaves as if the media card were missing: media commands answer "E11".
    void SetMediaPresent(bool present) { m_mediaPresent = present; }

    /// Files on the simulated card: numbers 1..kFileCount and these names.
    static constexpr int kFileCount = 20;
    static QStringList FileNames();

    // What the requests left behind, for status queries and tests.
    Transport CurrentTransport() const { return m_transport; }
    const QByteArray& CurrentFile() const { return m_file; }
    int Volume(const QByteArray& channel = {}) const { return m_volume.value(channel, 100); }
    QByteArray Setting(const QByteArray& mnemonic) const { return m_settings.value(mnemonic); }
    bool Output(int index) const { return m_outputs.at(index); }
    bool Flag(int index) const { return m_flags.at(index); }
    int Variable(int index) const { return m_variables.at(index); }
    int LastSequence() const { return m_lastSequence; }

    static QByteArray VersionText(const QString& productName);

private:
    QByteArray Reply(const QByteArray& text) const { return text + '\r'; }
    std::optional<QByteArray> FindFile(const QByteArray& argument) const;

    QString m_name;
    bool m_hasChannelSelectors = false; ///< the four-channel player and the graphic stations
    bool m_mediaPresent = true;
    Transport m_transport = Transport::Stopped;
    QByteArray m_file = "1";
    QMap<QByteArray, int> m_volume;          ///< by channel token ("" for the player's only channel)
    QMap<QByteArray, QByteArray> m_settings; ///< last value set, by mnemonic (and target)
    std::array<bool, 256> m_outputs{};
    std::array<bool, 256> m_flags{};
    std::array<int, 256> m_variables{};
    int m_lastSequence = -1;
    QByteArray m_pendingSetting; ///< a bare set word was received: the next request is its value
};
