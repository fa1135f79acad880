// The deletion of delivery notes and of their stored lines on a demo family, on both engines:
// the goods back in stock (or out again), the job lines' reservation, delivered quantity and
// reference, the movements, the notes and their lines, all or nothing.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "delivery/fblisuppr.h"
#include "forms/messages.h"
#include "stock/ouvrestock.h"

#include <functional>

using core::ctx;
using delivery::IssueSuppression;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString Job = "S9901";
const QString Facture = "Ce bon de livraison a été facturé. Suppression impossible.";

QString nombre(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 10);
}

class Suppression : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        core::Context &c = ctx();
        c.Profil_Courant = "*";
        forms::testing::reset();
        // Plain movements: no batch, no place, no site.
        fam->run(1, "UPDATE TPARA SET TPARA_GestLots = ?, TPARA_MultiEmpl = ?", {false, false});
        c.Stock_ParamLus = false;
        ASSERT_TRUE(stock::ouvre_stock());
        ASSERT_FALSE(c.Stock_GestLots || c.Stock_MultiEmpl || c.MultiSites);
        fam->run(2,
                 "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE) VALUES (?, 'CARRO01', 'Essais')",
                 {Job});
        remettre();
    }
    void TearDown() override
    {
        fam.reset();
        forms::testing::reset();
    }

public:
    // Each case starts from the same articles and no note, job line or movement of its own.
    void remettre()
    {
        fam->run(2, "DELETE FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL LIKE 'BLZ%'");
        fam->run(2, "DELETE FROM TBLI WHERE TBLI_NumBL LIKE 'BLZ%'");
        fam->run(2, "DELETE FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ?", {Job});
        fam->run(1, "DELETE FROM TMVTS WHERE TMVTS_CODART LIKE 'SUP-%'");
        fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART LIKE 'SUP-%'");
        // SUP-C may not go below what it holds.
        const QVariantList articles[] = {{"SUP-A", 20.0, 5.0}, {"SUP-B", 10.0, 0.0}, {"SUP-C", 5.0, 0.0}};
        for (const QVariantList &a : articles)
            fam->run(1,
                     "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, "
                     "TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, TARTI_Desactive) VALUES "
                     "(?, 'Essai', ?, ?, 10, 0, ?, 0, ?, ?)",
                     {a.at(0), a.at(1), a.at(2), false, false, false});
        forms::testing::reset();
    }
    qint64 ligneAffaire(const QString &code, double qte, double res, double livr, const QString &numBL)
    {
        fam->run(2,
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                 "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_NUMBL) VALUES (?, ?, ?, ?, ?, ?)",
                 {Job, code, qte, res, livr, numBL});
        return ctx().Db_Appli->scalar("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL").toLongLong();
    }
    void note(const QString &numBL, const QVariant &numFact = QVariant())
    {
        fam->run(
            2,
            "INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff, TBLI_NomClient, TBLI_NumFact) VALUES "
            "(?, ?, ?, 'CARROSSERIE', ?)",
            {numBL, QDate(2026, 12, 1), Job, numFact});
    }
    // A stored line of a note; its number.
    qint64 ligne(const QString &numBL, qint64 numLigAfs, const QString &code, double qte,
                 bool facture = false)
    {
        fam->run(2,
                 "INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_CodArt, "
                 "TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TBLI_DETAIL_FACTURE) VALUES (?, ?, ?, ?, 12.5, ?)",
                 {numBL, numLigAfs, code, qte, facture});
        return ctx().Db_Appli->scalar("SELECT MAX(TBLI_DETAIL_NumLig) FROM TBLI_DETAIL").toLongLong();
    }

    // What a deletion may change, as committed: "qte|res|livr|ref" of each job line of the job,
    // "code|disp|res" of each article, "code|qte|imp1|imp2|pu" of each movement, "note:lines".
    QStringList affaires() const
    {
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset(
            "SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMLIG", {Job});
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out.append(QStringList{nombre(rs->value("TAFS_DETAIL_QTE")),
                                   nombre(rs->value("TAFS_DETAIL_QTERES")),
                                   nombre(rs->value("TAFS_DETAIL_QTELIVR")), rs->text("TAFS_DETAIL_NUMBL")}
                           .join('|'));
        return out;
    }
    QStringList articles() const
    {
        auto d = fam->autreConnexion(1);
        auto rs = d->openRecordset(
            "SELECT TARTI_CODART, TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART LIKE 'SUP-%' "
            "ORDER BY TARTI_CODART");
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out.append(rs->value(0).toString() + "|" + nombre(rs->value(1)) + "|" + nombre(rs->value(2)));
        return out;
    }
    QStringList mouvements() const
    {
        auto d = fam->autreConnexion(1);
        auto rs = d->openRecordset(
            "SELECT TMVTS_CODART, TMVTS_QTE, TMVTS_IMP1, TMVTS_IMP2, TMVTS_CODMVT, TMVTS_DATE "
            "FROM TMVTS WHERE TMVTS_CODART LIKE 'SUP-%' ORDER BY TMVTS_NUM");
        QStringList out;
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->value(4).toString(), "S");
            EXPECT_EQ(rs->value(5).toDate(), QDate::currentDate());
            out.append(rs->value(0).toString() + "|" + nombre(rs->value(1)) + "|" + rs->value(2).toString() +
                       "|" + rs->value(3).toString());
        }
        return out;
    }
    QStringList notes() const
    {
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT TBLI_NumBL, (SELECT COUNT(*) FROM TBLI_DETAIL WHERE "
                                   "TBLI_DETAIL_NumBL = TBLI_NumBL) FROM TBLI "
                                   "WHERE TBLI_NumBL LIKE 'BLZ%' ORDER BY TBLI_NumBL");
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out.append(rs->value(0).toString() + ":" + rs->value(1).toString());
        // Lines left without their note would show here.
        out.append("orphans:" +
                   d->scalar("SELECT COUNT(*) FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL LIKE 'BLZ%' AND "
                             "TBLI_DETAIL_NumBL NOT IN (SELECT TBLI_NumBL FROM TBLI)")
                       .toString());
        return out;
    }
    QStringList etat() const { return affaires() + articles() + mouvements() + notes(); }

    std::unique_ptr<VentesFamily> fam;
};

struct Attendu {
    IssueSuppression issue;
    QStringList affaires, articles, mouvements, notes, messages;
};

// A case: makes its rows and deletes; `lignes` the stored lines to take off (none: the whole note).
struct Cas {
    const char *nom;
    std::function<QList<qint64>(Suppression &)> faire;
    Attendu attendu;
};

const QStringList Stock0{"SUP-A|20|5", "SUP-B|10|0", "SUP-C|5|0"};

} // namespace

// The reversal rule alone: a delivered line gives its quantity back to the reservation up to the
// ordered quantity; a return line never raises it, at most to what remains to deliver.
TEST(ReservationReprise, DeliveredLinesGiveBackAndReturnsNeverRaise)
{
    const struct {
        double commandee, reservee, livreeApres, q, attendu;
    } cas[] = {
        {10, 0, 0, 5, 5},   // delivered alone
        {10, 8, 5, 5, 10},  // capped at the ordered quantity
        {10, 10, 0, 5, 10}, // reserved in full already
        {10, 3, 10, -3, 0}, // a return whose goods go out again: nothing left to deliver
        {10, 4, 8, -2, 2},  // lowered to what remains
        {10, 1, 8, -2, 1},  // below what remains: kept, never raised
        {10, 0, 12, -2, 0}, // delivered beyond the order
    };
    for (const auto &c : cas)
        EXPECT_DOUBLE_EQ(delivery::reservation_reprise(c.commandee, c.reservee, c.livreeApres, c.q),
                         c.attendu)
            << c.commandee << " " << c.reservee << " " << c.livreeApres << " " << c.q;
}

// The whole note's deletion as one table: what each kind of line gives back, the references a
// shared job line keeps, and the refusals that leave everything as it was.
TEST_P(Suppression, DeletingANote)
{
    const QString A = "BLZ000001", B = "BLZ000002", C = "BLZ000003";
    const QList<Cas> cas = {
        {"a line delivering its job line alone",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 5, A);
             s.note(A);
             s.ligne(A, jl, "SUP-A", 5);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {"10|5|0|"},
          {"SUP-A|20|10", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-5|" + A + "|CARRO01"},
          {"orphans:0"},
          {}}},
        {"a job line shared with one other note",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 2, 8, "*");
             s.note(A);
             s.note(B);
             s.ligne(A, jl, "SUP-A", 5);
             s.ligne(B, jl, "SUP-A", 3);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {"10|7|3|" + B},
          {"SUP-A|20|10", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-5|" + A + "|CARRO01"},
          {B + ":1", "orphans:0"},
          {}}},
        {"a job line shared with two other notes",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 2, 8, "*");
             for (const QString &n : {A, B, C})
                 s.note(n);
             s.ligne(A, jl, "SUP-A", 5);
             s.ligne(B, jl, "SUP-A", 2);
             s.ligne(C, jl, "SUP-A", 1);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {"10|7|3|*"},
          {"SUP-A|20|10", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-5|" + A + "|CARRO01"},
          {B + ":1", C + ":1", "orphans:0"},
          {}}},
        // 8 delivered by B, 2 taken back by A: 4 reserved again then. The 2 go out again and
        // their reservation with them.
        {"a return line",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 4, 6, "*");
             s.note(A);
             s.note(B);
             s.ligne(B, jl, "SUP-A", 8);
             s.ligne(A, jl, "SUP-A", -2);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {"10|2|8|" + B},
          {"SUP-A|20|3", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|2|" + A + "|CARRO01"},
          {B + ":1", "orphans:0"},
          {}}},
        // A line typed by hand, a line whose job line is gone, a line of 0: stock only, nothing
        // for the last.
        {"lines without a job line",
         [&](Suppression &s) {
             s.note(A);
             s.ligne(A, 0, "SUP-B", 4);
             s.ligne(A, 999999, "SUP-A", 3);
             s.ligne(A, 0, "SUP-C", 0);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {},
          {"SUP-A|23|5", "SUP-B|14|0", "SUP-C|5|0"},
          {"SUP-B|-4|" + A + "|CARRO01", "SUP-A|-3|" + A + "|CARRO01"},
          {"orphans:0"},
          {}}},
        // Two lines of the note on one job line: the delivered quantity is what the other notes
        // deliver, not each line's own difference.
        {"two lines of the note on one job line",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 6, "*");
             s.note(A);
             s.note(B);
             s.ligne(A, jl, "SUP-A", 3);
             s.ligne(A, jl, "SUP-A", 2);
             s.ligne(B, jl, "SUP-A", 1);
             return QList<qint64>{};
         },
         {IssueSuppression::Faite,
          {"10|5|1|" + B},
          {"SUP-A|20|10", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-3|" + A + "|CARRO01", "SUP-A|-2|" + A + "|CARRO01"},
          {B + ":1", "orphans:0"},
          {}}},
        {"an invoiced note",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 5, A);
             s.note(A, "F2612001");
             s.ligne(A, jl, "SUP-A", 5);
             return QList<qint64>{};
         },
         {IssueSuppression::Refusee, {"10|0|5|" + A}, Stock0, {}, {A + ":1", "orphans:0"}, {Facture}}},
        {"an article gone from the stock",
         [&](Suppression &s) {
             s.note(A);
             s.ligne(A, 0, "SUP-B", 4);
             s.ligne(A, 0, "SUP-X", 1);
             return QList<qint64>{};
         },
         {IssueSuppression::Refusee,
          {},
          Stock0,
          {},
          {A + ":2", "orphans:0"},
          {"L'article <SUP-X> n'existe plus"}}},
        // Each return of SUP-C goes out again within its stock; both together do not: the
        // second is refused once the first went out, and the first goes back.
        {"a later line refused by the stock engine",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 5, A);
             s.note(A);
             s.ligne(A, jl, "SUP-A", 5);
             s.ligne(A, 0, "SUP-C", -3);
             s.ligne(A, 0, "SUP-C", -3);
             return QList<qint64>{};
         },
         {IssueSuppression::Refusee,
          {"10|0|5|" + A},
          Stock0,
          {},
          {A + ":3", "orphans:0"},
          {"Stock physique negatif non autorisé pour l'article SUP-C"}}},
        {"a return the stock cannot give out again",
         [&](Suppression &s) {
             s.note(A);
             s.ligne(A, 0, "SUP-B", 4);
             s.ligne(A, 0, "SUP-C", -6);
             return QList<qint64>{};
         },
         {IssueSuppression::Refusee,
          {},
          Stock0,
          {},
          {A + ":2", "orphans:0"},
          {"Quantité insuffisante pour l'article SUP-C",
           "Stock physique negatif non autorisé pour l'article SUP-C"}}},
        {"a note gone meanwhile",
         [&](Suppression &) { return QList<qint64>{}; },
         {IssueSuppression::Faite, {}, Stock0, {}, {"orphans:0"}, {}}},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        remettre();
        k.faire(*this);
        IssueSuppression issue = IssueSuppression::Refusee;
        EXPECT_NO_THROW(issue = delivery::supprimer_bl(A));
        EXPECT_EQ(issue, k.attendu.issue);
        EXPECT_EQ(forms::testing::shownMessages(), k.attendu.messages);
        EXPECT_EQ(affaires(), k.attendu.affaires);
        EXPECT_EQ(articles(), k.attendu.articles);
        EXPECT_EQ(mouvements(), k.attendu.mouvements);
        EXPECT_EQ(notes(), k.attendu.notes);
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    }
}

// A failure after the first line's movement, at the second line's job line: all of it goes.
TEST_P(Suppression, AFailureAfterTheFirstLineUndoesTheNoteDeletion)
{
    const QString A = "BLZ000001";
    const qint64 jl = ligneAffaire("SUP-A", 10, 0, 5, A);
    note(A);
    ligne(A, 0, "SUP-B", 4);
    ligne(A, jl, "SUP-A", 5);
    const QStringList avant = etat();
    fam->refuserEcriture(2, "TAFS_DETAIL", "UPDATE");
    EXPECT_ANY_THROW(delivery::supprimer_bl(A));
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    // Nothing held: the same rows are written at once by another connection.
    auto autre = fam->autreConnexion(1);
    autre->execute("UPDATE TARTI SET TARTI_QTEDISP = 11 WHERE TARTI_CODART = 'SUP-B'");
}

// Stored lines taken off a note as one table: the job line's reservation below and at its
// ordered quantity, a return line, no job line, a job line gone, the stock refusing, an invoiced
// line kept; the note and its other lines stay.
TEST_P(Suppression, TakingStoredLinesOffANote)
{
    const QString A = "BLZ000001", B = "BLZ000002";
    const QList<Cas> cas = {
        {"a delivered line, the reservation below the order",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 10, "*");
             s.note(A);
             s.note(B);
             const qint64 l = s.ligne(A, jl, "SUP-A", 5);
             s.ligne(A, 0, "SUP-B", 1);
             s.ligne(B, jl, "SUP-A", 5);
             return QList<qint64>{l};
         },
         {IssueSuppression::Faite,
          {"10|5|5|" + B},
          {"SUP-A|20|10", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-5|" + A + "|CARRO01"},
          {A + ":1", B + ":1", "orphans:0"},
          {}}},
        {"a delivered line, the reservation reaching the order",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 8, 10, "*");
             s.note(A);
             s.note(B);
             const qint64 l = s.ligne(A, jl, "SUP-A", 5);
             s.ligne(B, jl, "SUP-A", 5);
             return QList<qint64>{l};
         },
         {IssueSuppression::Faite,
          {"10|10|5|" + B},
          {"SUP-A|23|7", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|-5|" + A + "|CARRO01"},
          {A + ":0", B + ":1", "orphans:0"},
          {}}},
        {"a return line",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 3, 7, "*");
             s.note(A);
             s.note(B);
             s.ligne(B, jl, "SUP-A", 10);
             const qint64 l = s.ligne(A, jl, "SUP-A", -3);
             return QList<qint64>{l};
         },
         {IssueSuppression::Faite,
          {"10|0|10|" + B},
          {"SUP-A|20|2", "SUP-B|10|0", "SUP-C|5|0"},
          {"SUP-A|3|" + A + "|CARRO01"},
          {A + ":0", B + ":1", "orphans:0"},
          {}}},
        {"no job line, a job line gone, an invoiced line kept",
         [&](Suppression &s) {
             s.note(A);
             const qint64 l1 = s.ligne(A, 0, "SUP-B", 4);
             const qint64 l2 = s.ligne(A, 999999, "SUP-A", 3);
             const qint64 l3 = s.ligne(A, 0, "SUP-C", 2, true);
             return QList<qint64>{l1, l2, l3};
         },
         {IssueSuppression::Faite,
          {},
          {"SUP-A|23|5", "SUP-B|14|0", "SUP-C|5|0"},
          {"SUP-B|-4|" + A + "|CARRO01", "SUP-A|-3|" + A + "|CARRO01"},
          {A + ":1", "orphans:0"},
          {}}},
        {"the stock refusing to give a return out again",
         [&](Suppression &s) {
             const qint64 jl = s.ligneAffaire("SUP-A", 10, 0, 5, A);
             s.note(A);
             const qint64 l1 = s.ligne(A, jl, "SUP-A", 5);
             const qint64 l2 = s.ligne(A, 0, "SUP-C", -6);
             return QList<qint64>{l1, l2};
         },
         {IssueSuppression::Refusee,
          {"10|0|5|" + A},
          Stock0,
          {},
          {A + ":2", "orphans:0"},
          {"Quantité insuffisante pour l'article SUP-C",
           "Stock physique negatif non autorisé pour l'article SUP-C"}}},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        remettre();
        const QList<qint64> lignes = k.faire(*this);
        IssueSuppression issue = IssueSuppression::Refusee;
        EXPECT_NO_THROW(issue = delivery::supprimer_lignes_bl(A, lignes));
        EXPECT_EQ(issue, k.attendu.issue);
        EXPECT_EQ(forms::testing::shownMessages(), k.attendu.messages);
        EXPECT_EQ(affaires(), k.attendu.affaires);
        EXPECT_EQ(articles(), k.attendu.articles);
        EXPECT_EQ(mouvements(), k.attendu.mouvements);
        EXPECT_EQ(notes(), k.attendu.notes);
        EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
    }
}

// A failure after the job line's update, at the stock movement: the stock engine reports it and
// refuses; the line stays and nothing of its reversal remains.
TEST_P(Suppression, AFailureAfterTheJobLineKeepsTheStoredLine)
{
    const QString A = "BLZ000001";
    const qint64 jl = ligneAffaire("SUP-A", 10, 0, 5, A);
    note(A);
    const qint64 l = ligne(A, jl, "SUP-A", 5);
    const QStringList avant = etat();
    fam->refuserEcriture(1, "TMVTS", "INSERT");
    EXPECT_EQ(delivery::supprimer_lignes_bl(A, {l}), IssueSuppression::Refusee);
    const QStringList messages = forms::testing::shownMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("ST_OUTO, Err. ")) << messages.front().toStdString();
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(ctx().Db_Stock->transactionDepth(), 0);
}

INSTANTIER_MOTEURS(Suppression);
