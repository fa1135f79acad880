#include "gammefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "routing/gamme.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

using core::ctx;
using forms::named;

JobWindow::JobWindow(const QString &numAff, const QString &qte)
{
    setObjectName(QStringLiteral("FAFF"));
    CTX_AFF_Numaff = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_Numaff"));
    CTX_TAFF_QTE = named<forms::TextBox>(this, QStringLiteral("CTX_TAFF_QTE"));
    CTX_TAFF_CodCli = named<forms::TextBox>(this, QStringLiteral("CTX_TAFF_CodCli"));
    CTX_AFF_LibOpe = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_LibOpe"));
    CTX_AFF_TmpsPrev = named<forms::TextBox>(this, QStringLiteral("CTX_AFF_TmpsPrev"));
    CTX_AFF_Numaff->setText(numAff);
    CTX_TAFF_QTE->setText(qte);
    CTX_TAFF_CodCli->setText(QStringLiteral("TRANS02"));
    CTX_AFF_LibOpe->setText(QStringLiteral("Deux caisses mobiles"));
    CTX_AFF_TmpsPrev->setText(QStringLiteral("99"));
}

void Gamme::SetUp()
{
    if (GetParam() == db::Engine::PostgreSQL)
        REQUIRE_PG();
    fam = std::make_unique<VentesFamily>(GetParam());
    ctx().Profil_Courant = QStringLiteral("*");
    band = std::make_unique<core::MENUVSKR>();
    forms::testing::reset();
}

void Gamme::TearDown()
{
    delete w;
    w = nullptr;
    job.reset();
    band.reset();
    fam.reset();
    forms::testing::reset();
}

routing::FAFFGAM &Gamme::open(const QString &numAff, const QString &qte)
{
    job = std::make_unique<JobWindow>(numAff, qte);
    w = new routing::FAFFGAM;
    w->Form_Load(job.get());
    w->show();
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    return *w;
}

QStringList Gamme::stored(const QString &numAff) const
{
    auto d = fam->autreConnexion(2);
    auto rs = d->openRecordset(QStringLiteral("SELECT * FROM TAFFGAM WHERE TGAM_NUMAFF = ? ORDER BY TGAM_Id"),
                               {numAff}, db::OpenMode::ReadOnly);
    QStringList out;
    for (; !rs->eof(); rs->moveNext())
        out.append(QStringList{rs->text("TGAM_CodSec"), rs->text("TGAM_LIBELLE"),
                               QString::number(rs->toDouble("TGAM_QteH")), rs->text("TGAM_CodFourn"),
                               rs->value("TGAM_Prix").isNull() ? QString() : QString::number(rs->toDouble("TGAM_Prix")),
                               rs->text("TGAM_Ordre"), rs->toBool("TGAM_CdeOK") ? "O" : "N"}
                       .join('|'));
    return out;
}

QStringList Gamme::lines() const
{
    QStringList out;
    forms::BoundGrid *g = w->DBG_GAM;
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->rowRemoved(r))
            continue;
        const QVariant prix = g->cellValue(r, routing::COL_PRIX);
        out.append(QStringList{g->cellText(r, routing::COL_SECTION), g->cellText(r, routing::COL_LIBELLE),
                               QString::number(g->cellValue(r, routing::COL_HEURES).toDouble()),
                               g->cellText(r, routing::COL_STT),
                               prix.isNull() ? QString() : QString::number(prix.toDouble())}
                       .join('|'));
    }
    return out;
}

bool Gamme::move(int row, int col)
{
    QTableView *v = w->DBG_GAM->view();
    v->setCurrentIndex(v->model()->index(row - 1, col - 1));
    return w->DBG_GAM->activeRow() == row && w->DBG_GAM->activeCol() == col;
}

void Gamme::key(int keyCode, Qt::KeyboardModifiers modifiers)
{
    int k = keyCode;
    w->DBG_GAM_KeyDown(&k, modifiers);
}

QStringList Gamme::messages()
{
    const QStringList shown = forms::testing::shownMessages();
    forms::testing::reset();
    return shown;
}
