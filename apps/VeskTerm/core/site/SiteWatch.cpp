#include "site/SiteWatch.h"

#include "site/Site.h"
#include "site/SiteDevice.h"

#include <algorithm>

SiteWatch::SiteWatch(Site& site) : m_site(site) {
    // The period is the user's: a coarse timer may fire up to 5 % early.
    m_tick.setTimerType(Qt::PreciseTimer);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_deadline.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, &SiteWatch::OnTick);
    connect(&m_deadline, &QTimer::timeout, this, &SiteWatch::Evaluate);
}

void SiteWatch::SetPeriod(int seconds) {
    m_tick.setInterval(seconds * 1000);
    m_deadline.setInterval(std::min(kAnswerWithinMs, seconds * 1000));
}

void SiteWatch::SetOn(bool on) {
    if (on == IsOn())
        return;
    if (!on) {
        m_tick.stop();
        m_deadline.stop();
        m_roundOpen = false;
        m_site.ClearWatchQueues();
        for (int i = 0; i < m_site.DeviceCount(); ++i) {
            SiteDevice& device = m_site.Device(i);
            device.m_awaitingAnswer = false;
            device.m_swallowReply = false;
            device.m_missed = 0;
        }
        return;
    }
    m_tick.start();
    OnTick();
}

void SiteWatch::OnTick() {
    // A period of one second has its deadline at the next tick: the round before is counted first.
    if (m_roundOpen)
        Evaluate();
    for (int i = 0; i < m_site.DeviceCount(); ++i) {
        SiteDevice& device = m_site.Device(i);
        const SiteDevice::State state = device.GetState();
        if (state == SiteDevice::State::Failed && device.Kind() == Serial)
            m_site.TryReopen(device);
        if ((state != SiteDevice::State::Open && state != SiteDevice::State::NotAnswering) ||
            !device.CanBeWatched())
            continue;
        // A query that could not go is one the device did not answer. The units of a serial line are
        // asked in turn (the site paces them); the others at once.
        device.m_awaitingAnswer = true;
        if (device.Kind() == Serial)
            m_site.QueueWatchQuery(device);
        else if (device.SendWatchQuery())
            ++m_queries;
    }
    m_roundOpen = true;
    if (m_deadline.interval() < m_tick.interval())
        m_deadline.start();
}

void SiteWatch::Evaluate() {
    m_roundOpen = false;
    for (int i = 0; i < m_site.DeviceCount(); ++i) {
        SiteDevice& device = m_site.Device(i);
        if (!device.m_awaitingAnswer)
            continue;
        // A late answer is still the watch's (until the next query or send): counted, not logged.
        device.m_awaitingAnswer = false;
        if (++device.m_missed == kMissedForNotAnswering && device.GetState() == SiteDevice::State::Open)
            m_site.NoteState(device, SiteDevice::State::NotAnswering, {},
                             QStringLiteral("no answer to %1 version queries").arg(kMissedForNotAnswering));
    }
}

int SiteWatch::TurnMs(int unitsOnTheLine) const {
    // Every unit is asked before the round's deadline, with a margin.
    return std::max(1, m_deadline.interval() / (std::max(unitsOnTheLine, 1) + 1));
}

void SiteWatch::Answered(SiteDevice& device, bool watchAnswer) {
    if (watchAnswer)
        ++m_answers;
    device.m_awaitingAnswer = false;
    device.m_missed = 0;
    if (device.GetState() == SiteDevice::State::NotAnswering)
        m_site.NoteState(device, SiteDevice::State::Open, {}, QStringLiteral("answering again"));
}
