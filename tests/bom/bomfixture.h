#pragma once

#include "bom/faffnom.h"
#include "core/menuvskr.h"
#include "familyfixture.h"
#include "forms/boundwidgets.h"
#include "forms/recordcontrol.h"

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

// A small stand-in for the custom-job window: the controls FAFFNOM reads by their names.
class JobWindow : public QWidget
{
public:
    JobWindow(const QString &numAff, const QString &qte, const QString &etat = {});
    forms::TextBox *CTX_AFF_Numaff, *CTX_TAFF_QTE, *CTX_TAFF_CodCli, *CTX_Aff_DatDepot, *CTX_AFF_DatLivrPrev,
        *CTX_AFF_NumCmde;
    forms::RecordControl *DBD_AFF;
};

// The demo family opened as the start-up opens it, the stock engine not yet opened, the site of
// job A0101 handed over and the VAT codes 1 (20 %), 2 (5.5 %), 3 (10 %), the default being 3.
class BomTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Opens FAFFNOM over a stand-in job window, shown and activated.
    bom::FAFFNOM &open(const QString &numAff = QStringLiteral("A0101"),
                       const QString &qte = QStringLiteral("1"), const QString &etat = {});
    db::Database &appli();
    db::Database &stock();
    QVariant value(const QString &sql, const QVariantList &params = {});
    // The grid's line holding that article code, 0 when none.
    int line(const QString &code) const;
    // Moves the grid's cursor as the user does (leaving the cell).
    bool move(int row, int col);
    void key(int keyCode);
    QStringList messages();
    // The codes of the grid's lines, in grid order.
    QStringList codes() const;

    std::unique_ptr<Family> family;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<JobWindow> job;
    bom::FAFFNOM *w = nullptr;
};
