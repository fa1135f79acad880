#include "bomfixture.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/routing.h"
#include "db/database.h"
#include "forms/messages.h"
#include "forms/widgets.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

using core::ctx;
using forms::named;

JobWindow::JobWindow(const QString &numAff, const QString &qte, const QString &etat)
{
    setObjectName(QStringLiteral("FAFF"));
    CTX_AFF_Numaff = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_Numaff"));
    CTX_TAFF_QTE = named<forms::TextBox>(this, QStringLiteral("CTX_TAFF_QTE"));
    CTX_TAFF_CodCli = named<forms::TextBox>(this, QStringLiteral("CTX_TAFF_CodCli"));
    CTX_Aff_DatDepot = named<forms::TextBox>(this, QStringLiteral("CTX_Aff_DatDepot"));
    CTX_AFF_DatLivrPrev = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_DatLivrPrev"));
    CTX_AFF_NumCmde = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_NumCmde"));
    CTX_AFF_Numaff->setText(numAff);
    CTX_TAFF_QTE->setText(qte);
    CTX_TAFF_CodCli->setText(QStringLiteral("CARRO01"));
    CTX_Aff_DatDepot->setText(QStringLiteral("15/01/2024"));
    DBD_AFF = new forms::RecordControl(this);
    DBD_AFF->setObjectName(QStringLiteral("DBD_AFF"));
    DBD_AFF->setDatabase(ctx().Db_Appli.get());
    if (!etat.isEmpty())
        ctx().Db_Appli->execute(QStringLiteral("UPDATE TAFF SET TAFF_Etat = ? WHERE TAFF_Numaff = ?"),
                                {etat, numAff});
    DBD_AFF->setRecordSource(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    DBD_AFF->refresh();
}

void BomTest::SetUp()
{
    family = std::make_unique<Family>();
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    core::Context &c = ctx();
    c.Profil_Courant = QStringLiteral("*");
    c.Appel_Site = QStringLiteral("ATL");
    c.Tab_TTVA_Code = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()};
    c.Tab_TTVA_Taux = {20.0f, 5.5f, 10.0f, 0.0f};
    c.ParamG_CODTVA = QStringLiteral("3");
    band = std::make_unique<core::MENUVSKR>();
    forms::testing::reset();
}

void BomTest::TearDown()
{
    delete w;
    w = nullptr;
    job.reset();
    band.reset();
    family.reset();
}

bom::FAFFNOM &BomTest::open(const QString &numAff, const QString &qte, const QString &etat)
{
    job = std::make_unique<JobWindow>(numAff, qte, etat);
    w = new bom::FAFFNOM;
    w->Form_Load(job.get());
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    return *w;
}

db::Database &BomTest::appli()
{
    return *ctx().Db_Appli;
}

db::Database &BomTest::stock()
{
    return *ctx().Db_Stock;
}

QVariant BomTest::value(const QString &sql, const QVariantList &params)
{
    return appli().scalar(sql, params);
}

int BomTest::line(const QString &code) const
{
    for (int r = 1; r <= w->DBG_NOM->maxRows(); ++r)
        if (w->DBG_NOM->cellText(r, bom::COL_CODE) == code)
            return r;
    return 0;
}

QStringList BomTest::codes() const
{
    QStringList out;
    for (int r = 1; r <= w->DBG_NOM->maxRows(); ++r)
        if (!w->DBG_NOM->rowHidden(r))
            out.append(w->DBG_NOM->cellText(r, bom::COL_CODE));
    return out;
}

bool BomTest::move(int row, int col)
{
    QTableView *v = w->DBG_NOM->view();
    v->setCurrentIndex(v->model()->index(row - 1, col - 1));
    return w->DBG_NOM->activeRow() == row && w->DBG_NOM->activeCol() == col;
}

void BomTest::key(int keyCode)
{
    int k = keyCode;
    w->DBG_NOM_KeyDown(&k, {});
}

QStringList BomTest::messages()
{
    const QStringList shown = forms::testing::shownMessages();
    forms::testing::reset();
    return shown;
}
