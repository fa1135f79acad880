#include "stock/reservation.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/messages.h"
#include "schema/catalogue.h"
#include "stock/quantites.h"
#include "core/valeurs.h"

namespace stock {

using core::Context;
using core::TRAD;

namespace {

const QString TableReserve = QStringLiteral("TMVTS_RESERVE");

db::Database &baseStock(Context &c)
{
    if (!c.Db_Stock || !c.Db_Stock->isOpen())
        throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    return *c.Db_Stock;
}

// Makes the reservation table from its catalogue definition when the database lacks it; one
// made meanwhile by another workstation counts as there.
void creerTableReserve(db::Database &base)
{
    db::TableDefs &defs = base.tableDefs();
    if (defs.exists(TableReserve))
        return;
    defs.refresh();
    if (defs.exists(TableReserve))
        return;
    try {
        defs.createTable(*schema::find(schema::Base::Stock, TableReserve));
    } catch (const db::DbError &) {
        defs.refresh();
        if (!defs.exists(TableReserve))
            throw;
    }
}

} // namespace

bool ST_res0(db::Recordset &articles, const QString &codart, double &qte, double &qteDisp, double &qteRes)
{
    Context &c = core::ctx();
    try {
        db::Database &base = baseStock(c);
        // The seek is made under the transaction's lock too: one lock to wait for, not two.
        std::optional<db::Transaction> t(std::in_place, base, db::Transaction::Mode::Whole);
        if (!articles.seek(QStringLiteral("="), {codart})) {
            t.reset();
            forms::messageBox(TRAD(QStringLiteral("Article ")) + codart + TRAD(QStringLiteral(" inconnu !")));
            return false;
        }
        qteDisp = articles.toDouble(QStringLiteral("TARTI_QTEDISP"));
        qteRes = articles.toDouble(QStringLiteral("TARTI_QTERES"));
        articles.edit();
        const double res = articles.toDouble(QStringLiteral("TARTI_QTERES"));
        const double disp = articles.toDouble(QStringLiteral("TARTI_QTEDISP"));
        double q = qte;
        double nouvRes = res + q;
        if (!(nouvRes > 0)) {
            // A release never takes more than is reserved.
            q = 0.0 - res;
            nouvRes = 0;
        }
        const double nouvDisp = arrondiMasque(arrondiMasque(disp - q, 6), c.Stock_NBRDEC);
        nouvRes = arrondiMasque(nouvRes, c.Stock_NBRDEC);
        articles.setValue(QStringLiteral("TARTI_QTERES"), nouvRes);
        articles.setValue(QStringLiteral("TARTI_QTEDISP"), nouvDisp);
        articles.update();
        t->commit();
        qte = q;
        qteDisp = nouvDisp;
        qteRes = nouvRes;
        return true;
    } catch (...) {
        if (articles.editMode() != db::EditMode::None)
            articles.cancelUpdate();
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        if (e.number == db::ErrRecordDeleted)
            forms::messageBox(
                QStringLiteral("ST_res0, ") +
                TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
        else
            core::showTrap(QStringLiteral("ST_res0, Err. n° ") + QString::number(e.number) +
                           TRAD(QStringLiteral(" lors de la mise à jour de l'article")) + QLatin1Char('\n') +
                           e.description);
        return false;
    }
}

void ST_res_imput(const QString &codart, double qte, const QString &imp1, const std::optional<QString> &imp2)
{
    Context &c = core::ctx();
    db::Database &base = baseStock(c);
    db::Transaction t(base, db::Transaction::Mode::Whole);
    creerTableReserve(base);
    // The article's row, locked, keeps two workstations from adding the same reservation row.
    auto article = base.openTable(QStringLiteral("TARTI"));
    if (article->seek(QStringLiteral("="), {codart})) {
        article->edit();
        article->cancelUpdate();
    }

    auto rs = base.openRecordset(QStringLiteral("SELECT * FROM TMVTS_RESERVE WHERE TMVTS_CODART = ? AND "
                                                "TMVTS_IMP1 = ? ORDER BY TMVTS_NUM"),
                                 {codart, imp1});
    if (rs->eof()) {
        rs->addNew();
        rs->setValue(QStringLiteral("TMVTS_CODART"), codart);
        rs->setValue(QStringLiteral("TMVTS_CODMVT"), QStringLiteral("T"));
        rs->setValue(QStringLiteral("TMVTS_DATE"), QDate::currentDate());
        rs->setValue(QStringLiteral("TMVTS_QTE"), qte);
        rs->setValue(QStringLiteral("TMVTS_IMP1"), imp1);
        rs->setValue(QStringLiteral("TMVTS_IMP2"), imp2.value_or(QString()));
        rs->setValue(QStringLiteral("TMVTS_Nature"), QStringLiteral("R"));
        rs->update();
    } else if (!imp2) {
        // Rounded like the article's quantities, so that a row brought back to 0 goes.
        const double somme = arrondiMasque(rs->toDouble(QStringLiteral("TMVTS_QTE")) + qte, c.Stock_NBRDEC);
        rs->edit();
        rs->setValue(QStringLiteral("TMVTS_DATE"), QDate::currentDate());
        rs->setValue(QStringLiteral("TMVTS_QTE"), somme > 0 ? somme : 0.0);
        rs->update();
    } else {
        rs->edit();
        rs->setValue(QStringLiteral("TMVTS_IMP2"), *imp2);
        rs->update();
    }
    rs->close();
    base.execute(QStringLiteral("DELETE FROM TMVTS_RESERVE WHERE TMVTS_QTE <= 0"));
    t.commit();
}

} // namespace stock
