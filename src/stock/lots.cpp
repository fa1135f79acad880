#include "stock/lots.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "core/valeurs.h"

namespace stock {

using core::Context;

namespace {

// Slots of the candidate list: entries in 1..99, the end mark at most in slot 100.
constexpr int DernierSlot = 100;

db::Database &baseStock(Context &c)
{
    if (!c.Db_Stock || !c.Db_Stock->isOpen())
        throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    return *c.Db_Stock;
}

db::Recordset &articleCourant(Context &c)
{
    if (!c.Sortie_Rs_TARTI)
        throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    return *c.Sortie_Rs_TARTI;
}

// Slot n + 1 for the next entry; a 100th entry leaves no slot for the end mark.
int slotSuivant(int n)
{
    if (n + 1 >= DernierSlot)
        throw core::AppError(9, QStringLiteral("L'indice n'appartient pas à la sélection"));
    return n + 1;
}

void remplirEntree(Context &c, int i, qint16 lot, double qte, const QString &site, const QString &allee,
                   const QString &poste)
{
    c.Lots_Num[i] = lot;
    c.Lots_Qte[i] = qte;
    c.Lots_Site[i] = site;
    c.Lots_Allee[i] = allee;
    c.Lots_Poste[i] = poste;
}

void entreeDuLot(Context &c, int i, const QString &codart, qint16 lot)
{
    QDate date;
    lire_entree_lot(codart, lot, c.Lots_Imp1[i], c.Lots_Imp2[i], date);
    c.Lots_Date[i] = date;
}

qint16 listerLots(Context &c, QString &codart, std::unique_ptr<db::Recordset> &emplacements)
{
    db::Database &base = baseStock(c);
    db::Recordset &art = articleCourant(c);
    const bool lots = gestionLots();
    const QString allee = art.text(QStringLiteral("TARTI_Allee"));
    const QString poste = art.text(QStringLiteral("TARTI_Poste"));
    int n = 0;
    bool aDesEmplacements = false;

    if (gestionEmplacements()) {
        // Within a site, by batch and place, so that the list reads the same at every exit.
        emplacements = base.openRecordset(
            QStringLiteral("SELECT * FROM TARTI_LOC WHERE TARTI_LOC_CODART = ? ORDER BY "
                           "COALESCE(TARTI_LOC_Site, ''), TARTI_LOC_lot, COALESCE(TARTI_LOC_Allee, ''), "
                           "COALESCE(TARTI_LOC_Poste, ''), TARTI_LOC_NUM"),
            {codart});
        db::Recordset &rs = *emplacements;
        for (; !rs.eof(); rs.moveNext()) {
            aDesEmplacements = true;
            const QString site = rs.text(QStringLiteral("TARTI_LOC_Site"));
            if (!c.Sortie_Site.isEmpty() && site.compare(c.Sortie_Site, Qt::CaseInsensitive) != 0)
                continue;
            n = slotSuivant(n);
            const auto lot = qint16(rs.toInt(QStringLiteral("TARTI_LOC_lot")));
            remplirEntree(c, n, lot, rs.toDouble(QStringLiteral("TARTI_LOC_QTE")), site,
                          rs.text(QStringLiteral("TARTI_LOC_Allee")),
                          rs.text(QStringLiteral("TARTI_LOC_Poste")));
            if (lots) {
                entreeDuLot(c, n, codart, lot);
            } else {
                c.Lots_Imp1[n].clear();
                c.Lots_Imp2[n].clear();
                c.Lots_Date[n] = QVariant();
            }
        }
        if (!rs.bof() || !rs.eof())
            rs.moveFirst();
    } else {
        emplacements.reset();
    }

    if (!aDesEmplacements) {
        if (lots) {
            auto rs = base.openRecordset(QStringLiteral("SELECT TARTIS_LOT, TARTIS_QTE FROM TARTIS WHERE "
                                                        "TARTIS_CODART = ? ORDER BY TARTIS_LOT"),
                                         {codart}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                n = slotSuivant(n);
                const auto lot = qint16(rs->toInt(QStringLiteral("TARTIS_LOT")));
                remplirEntree(c, n, lot, rs->toDouble(QStringLiteral("TARTIS_QTE")), c.Sortie_Site, allee,
                              poste);
                entreeDuLot(c, n, codart, lot);
            }
        }
        if (n == 0) {
            // Its quantity is the whole exit's, set by the movement step.
            n = 1;
            remplirEntree(c, n, 0, 0, c.Sortie_Site, allee, poste);
            c.Lots_Imp1[n].clear();
            c.Lots_Imp2[n].clear();
            c.Lots_Date[n] = DateZero;
        }
    }
    c.Lots_Num[n + 1] = -1;
    return qint16(n);
}

} // namespace

bool gestionLots()
{
    const Context &c = core::ctx();
    return c.Stock_GestLots && c.Sortie_Rs_TARTI &&
           c.Sortie_Rs_TARTI->toBool(QStringLiteral("TARTI_GESTLOTS"));
}

bool gestionEmplacements()
{
    const Context &c = core::ctx();
    return c.MultiSites || c.Stock_MultiEmpl;
}

qint16 Init_Liste_Lots(QString &codart, std::unique_ptr<db::Recordset> &emplacements, bool *echec)
{
    Context &c = core::ctx();
    if (echec)
        *echec = false;
    try {
        return listerLots(c, codart, emplacements);
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        if (e.number == db::ErrLocked)
            throw;
        forms::messageBox(QStringLiteral("Procedure Init_Liste_Lots    err. ") + QString::number(e.number) +
                          QStringLiteral("    ") + e.description);
        if (echec)
            *echec = true;
        return 0;
    }
}

void lire_entree_lot(const QString &codart, qint64 lot, QString &imp1, QString &imp2, QDate &date)
{
    imp1.clear();
    imp2.clear();
    date = DateZero;
    if (lot == 0)
        return;
    // The movements of the batch in the order of its index (NTX_LOT), the first entry counting.
    auto rs = baseStock(core::ctx())
                  .openRecordset(QStringLiteral("SELECT TMVTS_IMP1, TMVTS_IMP2, TMVTS_DATE FROM TMVTS WHERE "
                                                "TMVTS_CODART = ? AND TMVTS_LOT = ? AND TMVTS_CODMVT = 'E' "
                                                "AND TMVTS_QTE >= 0 ORDER BY TMVTS_NUM LIMIT 1"),
                                 {codart, lot}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return;
    imp1 = rs->text(QStringLiteral("TMVTS_IMP1"));
    imp2 = rs->text(QStringLiteral("TMVTS_IMP2"));
    if (!rs->isNull(QStringLiteral("TMVTS_DATE")))
        date = rs->toDate(QStringLiteral("TMVTS_DATE"));
}

qint16 premier_lot(const QString &codart, db::Recordset &lots, QStringList *messages)
{
    lots.moveFirst();
    if (lots.eof())
        return 0;
    // 32000 is the bound: numbers above it are not batches of the article's series.
    if (lots.seek(QStringLiteral("<"), {codart, 32000}) &&
        lots.text(QStringLiteral("TARTIS_CODART")).compare(codart, Qt::CaseInsensitive) == 0)
        return qint16(lots.toInt(QStringLiteral("TARTIS_LOT")));
    const QString texte = core::TRAD(QStringLiteral("ERREUR INTERNE : L'article ")) + codart +
                          core::TRAD(QStringLiteral(" n'a pas de lot"));
    if (messages)
        messages->append(texte);
    else
        forms::messageBox(texte);
    return -1;
}

} // namespace stock
