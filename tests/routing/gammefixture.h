#pragma once

#include "core/menuvskr.h"
#include "forms/boundwidgets.h"
#include "routing/faffgam.h"
#include "ventes.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

// A small stand-in for the custom-job window: the controls FAFFGAM reads and writes by name.
class JobWindow : public QWidget
{
public:
    JobWindow(const QString &numAff, const QString &qte);
    forms::TextBox *CTX_AFF_Numaff, *CTX_TAFF_QTE, *CTX_TAFF_CodCli, *CTX_AFF_LibOpe, *CTX_AFF_TmpsPrev;
};

// The demo family on the engine of the parameter, with the profile "*".
class Gamme : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Opens FAFFGAM over a stand-in job window, shown and activated.
    routing::FAFFGAM &open(const QString &numAff = QStringLiteral("A0107"), const QString &qte = QStringLiteral("2"));
    // The job's TAFFGAM rows as "section|label|hours|subcontractor|price|order|ordered", in key
    // order, read on a connection of its own.
    QStringList stored(const QString &numAff = QStringLiteral("A0107")) const;
    // The grid's lines shown, "section|label|hours|subcontractor|price".
    QStringList lines() const;
    // Moves the grid's cursor as the user does (leaving the cell).
    bool move(int row, int col);
    void key(int keyCode, Qt::KeyboardModifiers modifiers = {});
    QStringList messages();

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<JobWindow> job;
    routing::FAFFGAM *w = nullptr;
};
