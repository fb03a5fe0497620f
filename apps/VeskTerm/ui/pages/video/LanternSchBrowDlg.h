#pragma once

#include "sheet/ProductPage.h"

/// Scheduler/Browser page of the graphic video station: its scheduler and browser channels, each
/// given a file name, a number or a URL.
class CLanternSchBrowDlg : public CProductPage {
    Q_OBJECT
public:
    explicit CLanternSchBrowDlg(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    QString m_schedulerFile = QStringLiteral("1");
    QString m_browserFile = QStringLiteral("1");
};
