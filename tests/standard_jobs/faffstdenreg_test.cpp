// The save of a standard job on both engines: its yearly number, the entry checks, the lines
// with their reservations and the job's requests, a failure or a lock leaving nothing, and
// eight workstations numbering at once.
#include "reservationfixture.h"

#include "core/context.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/numeroannuel.h"
#include "standard_jobs/faffstdenreg.h"

#include <QMessageBox>
#include <QProcess>

using namespace standard_jobs;

namespace {

using reference::RefusNumerotation;

// The entry checks as a table: each mandatory field empty in turn, the statistics codes
// mandatory or not, sites active or not, the payment-term code filled from the combo.
TEST(ControleSaisieStandard, TheFirstMissingFieldInTheirOrder)
{
    struct Case {
        const char *name;
        std::function<void(SaisieStandard &, ParametresSaisieStandard &)> changer;
        QString controle; // empty: the job may be saved
        QString condPaie = "30J";
    };
    const Case cases[] = {
        {"everything filled", [](SaisieStandard &, ParametresSaisieStandard &) {}, ""},
        {"no customer", [](SaisieStandard &s, ParametresSaisieStandard &) { s.codCli.clear(); },
         "CTX_TAFF_CodCli"},
        {"no customer nor summary, the customer first",
         [](SaisieStandard &s, ParametresSaisieStandard &) {
             s.codCli.clear();
             s.libOpe.clear();
         },
         "CTX_TAFF_CodCli"},
        {"no summary", [](SaisieStandard &s, ParametresSaisieStandard &) { s.libOpe.clear(); },
         "CTX_AFF_LibOpe"},
        {"no wished date", [](SaisieStandard &s, ParametresSaisieStandard &) { s.datLivrSouh.clear(); },
         "CTX_AFF_DatLivrSouh"},
        {"statistics 2 empty and mandatory",
         [](SaisieStandard &s, ParametresSaisieStandard &p) {
             s.stat2.clear();
             p.stat2Oblig = true;
         },
         "DBC_Stat2"},
        {"statistics 2 empty, not mandatory",
         [](SaisieStandard &s, ParametresSaisieStandard &) { s.stat2.clear(); }, ""},
        {"statistics 1 and 3 empty and mandatory, the first one",
         [](SaisieStandard &s, ParametresSaisieStandard &p) {
             s.stat1.clear();
             s.stat3.clear();
             p.stat1Oblig = p.stat3Oblig = true;
         },
         "DBC_Stat1"},
        {"statistics 3 empty and mandatory",
         [](SaisieStandard &s, ParametresSaisieStandard &p) {
             s.stat3.clear();
             p.stat3Oblig = true;
         },
         "DBC_Stat3"},
        {"no site with active sites",
         [](SaisieStandard &s, ParametresSaisieStandard &p) {
             s.site.clear();
             p.multiSites = true;
         },
         "DBC_SITE"},
        {"no site without active sites",
         [](SaisieStandard &s, ParametresSaisieStandard &) { s.site.clear(); }, ""},
        {"the payment term from the combo",
         [](SaisieStandard &s, ParametresSaisieStandard &) {
             s.condPaie.clear();
             s.selectionCondPaie = 1;
         },
         "", "60F"},
        {"the payment term from the combo, though the summary is missing",
         [](SaisieStandard &s, ParametresSaisieStandard &) {
             s.condPaie.clear();
             s.selectionCondPaie = 1;
             s.libOpe.clear();
         },
         "CTX_AFF_LibOpe", "60F"},
        {"no payment term and no selection",
         [](SaisieStandard &s, ParametresSaisieStandard &) {
             s.condPaie.clear();
             s.selectionCondPaie = -1;
         },
         "", ""},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        SaisieStandard s{"CARRO01", "30J", 0, "Caisses", "30/06/2026", "M1", "M2", "M3", "ATL"};
        ParametresSaisieStandard p;
        p.tcdpCodes = {"30J", "60F"};
        tc.changer(s, p);
        const std::optional<QString> refus = controleSaisieStandard(s, p);
        EXPECT_EQ(refus.value_or(QString()), tc.controle);
        EXPECT_EQ(s.condPaie, tc.condPaie);
    }
}

const QDate Jour = Souhait;
const QDate DateCmde{2026, 5, 2};

class Enregistrement : public ReservationFixture, public ::testing::WithParamInterface<db::Engine>
{
public:
    db::Engine moteur() const override { return GetParam(); }
    void SetUp() override
    {
        ReservationFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        core::ctx().ParamG_NumMinAffSTD = 0;
        core::ctx().MultiSites = false;
        fam->run(2, "DELETE FROM TAFS_DETAIL");
        fam->run(2, "DELETE FROM TAFS");
        sequence("K", 12);
        ArticleCas art;
        art.fourn = "FRSV";
        article("RSV-A", art);
    }
    void sequence(const QVariant &lettre, const QVariant &compteur)
    {
        fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = '2026'");
        fam->run(2,
                 "INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffSTD) VALUES ('2026', ?, ?)",
                 {lettre, compteur});
    }
    QVariant compteur() const
    {
        return fam->autreConnexion(2)->scalar(
            "SELECT TSEQ_NumCourAffSTD FROM TSEQ WHERE TSEQ_Annee = '2026'");
    }
    // The header's values the lines take their defaults from.
    static AffaireStandard affaire(const QString &numero)
    {
        AffaireStandard a;
        a.numero = numero;
        a.valeurs = {{"TAFS_CodCli", "CARRO01"}, {"TAFS_LibOpe", "Caisses"}, {"TAFS_DatLivrSouh", Souhait},
                     {"TAFS_NumCmde", "CDE-7"},  {"TAFS_DatCmde", DateCmde}, {"TAFS_Site", "ATL"}};
        if (numero.isEmpty())
            a.entete = a.valeurs;
        return a;
    }
    // A stored line of the job, as the grid would hold it read back.
    LigneStandard ligneStockee(const QString &codart, double qte, double res, double livr, bool attente)
    {
        fam->run(2,
                 "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, TAFS_DETAIL_QTE, "
                 "TAFS_DETAIL_QTERES, TAFS_DETAIL_QTELIVR, TAFS_DETAIL_PCREMISE, TAFS_DETAIL_DATLIVR, "
                 "TAFS_DETAIL_FLGATT) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                 {Job, codart, qte, res, livr, Souhait, attente});
        LigneStandard l;
        auto rs = core::ctx().Db_Appli->openRecordset(
            "SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMLIG DESC", {Job});
        for (int i = 0; i < rs->fieldCount(); ++i)
            l.champs.insert(rs->fieldName(i), rs->value(i));
        return l;
    }
    static LigneStandard nouvelle(const QString &codart, const QVariant &qte = {})
    {
        LigneStandard l;
        l.champs = {{"TAFS_DETAIL_CODART", codart}, {"TAFS_DETAIL_QTE", qte}};
        return l;
    }
    // The job's lines as stored: article|qte|reserved|delivered|discount|delivery|order|order date.
    QStringList lignes() const
    {
        auto d = fam->autreConnexion(2);
        auto rs = d->openRecordset("SELECT * FROM TAFS_DETAIL ORDER BY TAFS_DETAIL_NUMLIG");
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << QStringList{rs->text("TAFS_DETAIL_NUMAFF"),
                               rs->text("TAFS_DETAIL_CODART"),
                               QString::number(rs->toDouble("TAFS_DETAIL_QTE")),
                               QString::number(rs->toDouble("TAFS_DETAIL_QTERES")),
                               QString::number(rs->toDouble("TAFS_DETAIL_QTELIVR")),
                               QString::number(rs->toDouble("TAFS_DETAIL_PCREMISE")),
                               rs->value("TAFS_DETAIL_DATLIVR").toDate().toString(Qt::ISODate),
                               rs->text("TAFS_DETAIL_NUMCMDE"),
                               rs->value("TAFS_DETAIL_DATCMDE").toDate().toString(Qt::ISODate)}
                       .join('|');
        return out;
    }
    QStringList tout() const
    {
        return fam->etat(2, {"TAFS", "TAFS_DETAIL", "TSEQ"}) + fam->etat(1, {"TARTI"}) +
               fam->etat(5, {"TDEM"});
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    static bool jamais(EtapeSauvegarde, const core::ErrInfo &)
    {
        ADD_FAILURE() << "no lock expected";
        return false;
    }
};

// The number as a table, taken on the stock connection with the program's tables under their
// prefix as the save takes it.
TEST_P(Enregistrement, TheNumberOfTheStandardSeries)
{
    struct Case {
        const char *name;
        QVariant lettre, compteur;
        int numMin;
        QStringList tenus; // numbers standard jobs hold already
        QString numero;    // empty: refused
        int motif;         // the refusal's
        QVariant apres;    // the counter afterwards
    };
    const QVariant sansLigne = QVariant::fromValue(QStringLiteral("no row"));
    const Case cases[] = {
        {"a letter and a counter", "K", 12, 0, {}, "K0012", 0, 13},
        {"an empty counter", "K", QVariant(), 0, {}, "K0000", 0, 1},
        {"the range's last number", "K", 9999, 5000, {}, "K9999", 0, 10000},
        {"after the range's end", "K", 10000, 5000, {}, "", RefusNumerotation::DepassementTranche, 10000},
        {"below the standard series", "K", 12, 5000, {}, "", RefusNumerotation::DepassementTranche, 12},
        {"a number held already", "K", 5003, 5000, {"K5003", "K5004"}, "K5005", 0, 5006},
        {"no letter", "", 12, 0, {}, "", RefusNumerotation::SequenceAbsente, 12},
        {"no row for the year", sansLigne, 12, 0, {}, "", RefusNumerotation::SequenceAbsente, QVariant()},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        fam->run(2, "DELETE FROM TAFS");
        if (tc.lettre == sansLigne)
            fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = '2026'");
        else
            sequence(tc.lettre, tc.compteur);
        for (const QString &n : tc.tenus)
            fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF) VALUES (?)", {n});
        QString numero;
        int motif = 0;
        {
            TravailReservations travail(etat);
            db::Transaction t(*core::ctx().Db_Stock, db::Transaction::Mode::Whole);
            try {
                numero = Calcul_NumAff(*core::ctx().Db_Stock, travail.prefixeAppli(), Jour, tc.numMin);
                t.commit();
            } catch (const RefusNumerotation &r) {
                motif = r.motif();
                if (r.motif() == RefusNumerotation::SequenceAbsente) {
                    EXPECT_EQ(r.description(), "N° de séquence non défini pour l'année 2026");
                }
            }
        }
        EXPECT_EQ(numero, tc.numero);
        EXPECT_EQ(motif, tc.motif);
        EXPECT_EQ(compteur(), tc.apres);
    }
}

// The save as a table of lines: the defaults, the reservation of each line following what is
// still to deliver, and the job's request of the bought article RSV-A following the stock.
TEST_P(Enregistrement, EachLineKeepsItsReservationInStep)
{
    struct Case {
        const char *name;
        double disp, res; // RSV-A before the save
        double demande;   // the job's request before the save (0: none)
        std::function<void(AffaireStandard &, Enregistrement &)> lignes;
        QStringList stockees;  // the lines after the save
        QStringList quantites; // RSV-A's stock then its requests after the save
        QStringList messages;
    };
    const auto modifiee = [](LigneStandard l, const QString &champ, const QVariant &v) {
        l.champs.insert(champ, v);
        return l;
    };
    const Case cases[] = {
        {"the defaults of an empty line",
         5,
         0,
         0,
         [](AffaireStandard &a, Enregistrement &) { a.lignes = {nouvelle("RSV-A")}; },
         {"S2601|RSV-A|0|0|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"5|0"},
         {}},
        {"a new line within the stock",
         5,
         0,
         0,
         [](AffaireStandard &a, Enregistrement &) { a.lignes = {nouvelle("RSV-A", 3.0)}; },
         {"S2601|RSV-A|3|3|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"2|3"},
         {}},
        {"a new line beyond the stock",
         5,
         0,
         0,
         [](AffaireStandard &a, Enregistrement &) { a.lignes = {nouvelle("RSV-A", 8.0)}; },
         {"S2601|RSV-A|8|8|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"-3|8", "3"},
         {}},
        {"a line put on hold",
         -3,
         8,
         3,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.lignes = {modifiee(f.ligneStockee("RSV-A", 8, 8, 0, false), "TAFS_DETAIL_FLGATT", true)};
         },
         {"S2601|RSV-A|8|0|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"5|0"},
         {}},
        {"a line taken off hold",
         5,
         0,
         0,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.lignes = {modifiee(f.ligneStockee("RSV-A", 4, 0, 0, true), "TAFS_DETAIL_FLGATT", false)};
         },
         {"S2601|RSV-A|4|4|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"1|4"},
         {}},
        {"a quantity lowered below its reservation",
         -3,
         8,
         3,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.lignes = {modifiee(f.ligneStockee("RSV-A", 8, 8, 0, false), "TAFS_DETAIL_QTE", 6.0)};
         },
         {"S2601|RSV-A|6|6|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"-1|6", "1"},
         {}},
        {"delivered beyond its reservation",
         2,
         3,
         0,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.lignes = {f.ligneStockee("RSV-A", 10, 3, 12, false)};
         },
         {"S2601|RSV-A|10|0|12|0|2026-06-15|CDE-7|2026-05-02"},
         {"5|0"},
         {}},
        {"ordered 10, delivered 4, reserved 2",
         3,
         2,
         0,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.lignes = {f.ligneStockee("RSV-A", 10, 2, 4, false)};
         },
         {"S2601|RSV-A|10|6|4|0|2026-06-15|CDE-7|2026-05-02"},
         {"-1|6", "1"},
         {}},
        {"a removed line",
         1,
         4,
         0,
         [&](AffaireStandard &a, Enregistrement &f) {
             a.retirees = {f.ligneStockee("RSV-A", 4, 4, 0, false)};
         },
         {},
         {"5|0"},
         {}},
        {"an unknown article",
         5,
         0,
         0,
         [](AffaireStandard &a, Enregistrement &) { a.lignes = {nouvelle("RSV-X", 2.0)}; },
         {"S2601|RSV-X|2|0|0|0|2026-06-15|CDE-7|2026-05-02"},
         {"5|0"},
         {"Article <RSV-X> inconnu."}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        fam->run(2, "DELETE FROM TAFS_DETAIL");
        fam->run(2, "DELETE FROM TAFS");
        fam->run(5, "DELETE FROM TDEM");
        fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART = 'RSV-A'");
        ArticleCas art;
        art.disp = tc.disp;
        art.res = tc.res;
        art.fourn = "FRSV";
        article("RSV-A", art);
        if (tc.demande > 0)
            demandeExistante("RSV-A", tc.demande);
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_DatCrea) VALUES (?, 'CARRO01', ?)",
                 {Job, Jour.addDays(-30)});
        AffaireStandard a = affaire(Job);
        tc.lignes(a, *this);
        messages();
        const ResultatSauvegarde r = enregistrerAffaireStandard(etat, a, Jour, jamais);
        EXPECT_EQ(int(r.issue), int(IssueSauvegarde::Enregistree));
        EXPECT_EQ(r.numero, Job);
        EXPECT_EQ(lignes(), tc.stockees);
        EXPECT_EQ(quantites(), tc.quantites);
        EXPECT_EQ(messages(), tc.messages);
        EXPECT_EQ(compteur(), 12); // an existing job draws no number
    }
}

// A new job takes the year's number, its dates, its header and its lines.
TEST_P(Enregistrement, ANewJobIsNumberedWithItsLines)
{
    AffaireStandard a = affaire(QString());
    a.lignes = {nouvelle("RSV-A", 2.0), nouvelle("RSV-A", 1.0)};
    const ResultatSauvegarde r = enregistrerAffaireStandard(etat, a, Jour, jamais);
    ASSERT_EQ(int(r.issue), int(IssueSauvegarde::Enregistree));
    EXPECT_EQ(r.numero, "K0012");
    EXPECT_EQ(compteur(), 13);
    auto d = fam->autreConnexion(2);
    auto rs = d->openRecordset("SELECT * FROM TAFS");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("TAFS_NUMAFF"), "K0012");
    EXPECT_EQ(rs->text("TAFS_LibOpe"), "Caisses");
    EXPECT_EQ(rs->value("TAFS_DatCrea").toDate(), Jour);
    EXPECT_EQ(rs->value("TAFS_DatMaj").toDate(), Jour);
    EXPECT_EQ(rs->value("TAFS_DatCmde").toDate(), DateCmde);
    EXPECT_EQ(lignes(), (QStringList{"K0012|RSV-A|2|2|0|0|2026-06-15|CDE-7|2026-05-02",
                                     "K0012|RSV-A|1|1|0|0|2026-06-15|CDE-7|2026-05-02"}));
    EXPECT_EQ(quantites(), (QStringList{"2|3"}));
}

// The header's texts are written as a record control writes them, whatever the engine: every
// control character dropped but tab, CR and LF, in the header and in the order number the lines
// take from it, on a new job and on a stored one changed.
TEST_P(Enregistrement, HeaderTextsKeepNoControlCharacter)
{
    struct Cas {
        QString tape, garde;
    };
    const Cas cas[] = {
        {QStringLiteral("Cais") + QChar(0) + QStringLiteral("ses"), QStringLiteral("Caisses")},
        {QString::fromUtf8("a\x01\x08\x0b\x0c\x1b\x1f\x7f"
                           "b"),
         QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x85) + QChar(0x9f) + QStringLiteral("é"), QString::fromUtf8("aé")},
        {QStringLiteral("Lot 3\tquai B\r\nsonner"), QStringLiteral("Lot 3\tquai B\r\nsonner")},
        {QString(QChar(0)), QString()},
    };
    int compte = 12;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.garde.toStdString());
        AffaireStandard a = affaire(QString());
        a.valeurs.insert("TAFS_LibOpe", c.tape);
        a.valeurs.insert("TAFS_NumCmde", c.tape.left(10));
        a.entete = a.valeurs;
        a.lignes = {nouvelle("RSV-A", 1.0)};
        const ResultatSauvegarde r = enregistrerAffaireStandard(etat, a, Jour, jamais);
        ASSERT_EQ(int(r.issue), int(IssueSauvegarde::Enregistree)) << messages().join('|').toStdString();
        EXPECT_EQ(r.numero, QString("K%1").arg(compte++, 4, 10, QChar('0')));
        auto d = fam->autreConnexion(2);
        EXPECT_EQ(d->scalar("SELECT TAFS_LibOpe FROM TAFS WHERE TAFS_NUMAFF = ?", {r.numero}).toString(),
                  c.garde);
        EXPECT_EQ(d->scalar("SELECT TAFS_NumCmde FROM TAFS WHERE TAFS_NUMAFF = ?", {r.numero}).toString(),
                  forms::withoutControls(c.tape.left(10)));
        EXPECT_EQ(
            d->scalar("SELECT TAFS_DETAIL_NUMCMDE FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ?", {r.numero})
                .toString(),
            forms::withoutControls(c.tape.left(10)));

        AffaireStandard changee = affaire(r.numero);
        changee.entete = {{"TAFS_LibOpe", QString(QStringLiteral("Vu ") + c.tape)}};
        ASSERT_EQ(int(enregistrerAffaireStandard(etat, changee, Jour, jamais).issue),
                  int(IssueSauvegarde::Enregistree))
            << messages().join('|').toStdString();
        EXPECT_EQ(fam->autreConnexion(2)
                      ->scalar("SELECT TAFS_LibOpe FROM TAFS WHERE TAFS_NUMAFF = ?", {r.numero})
                      .toString(),
                  QString(QStringLiteral("Vu ") + c.garde));
    }
}

// An emptied order date is stored without value; the lines keep theirs.
TEST_P(Enregistrement, AnEmptiedOrderDateIsStoredNull)
{
    fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_DatCmde) VALUES (?, ?)", {Job, DateCmde});
    AffaireStandard a = affaire(Job);
    a.valeurs.insert("TAFS_DatCmde", QVariant());
    a.entete.insert("TAFS_DatCmde", QVariant());
    a.lignes = {nouvelle("RSV-A", 1.0)};
    ASSERT_EQ(int(enregistrerAffaireStandard(etat, a, Jour, jamais).issue),
              int(IssueSauvegarde::Enregistree));
    EXPECT_TRUE(fam->autreConnexion(2)->scalar("SELECT TAFS_DatCmde FROM TAFS").isNull());
    EXPECT_EQ(lignes(), QStringList{"S2601|RSV-A|1|1|0|0|2026-06-15|CDE-7|"});
}

// A failure after the lines' reservations (the last line refused by the engine) leaves no job,
// no line, no reservation, no request, and the counter as it was.
TEST_P(Enregistrement, AFailureAfterTheLinesLeavesNothing)
{
    struct Case {
        const char *name;
        bool nouvelle;
        const char *operation;
    };
    // The refusals stay for the rest of the test: the deletion's case runs first.
    const Case cases[] = {{"an existing job, its removed line refused last", false, "DELETE"},
                          {"a new job, its line refused", true, "INSERT"}};
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        AffaireStandard a = affaire(tc.nouvelle ? QString() : Job);
        if (tc.nouvelle) {
            a.lignes = {nouvelle("RSV-A", 9.0)};
        } else {
            fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF) VALUES (?)", {Job});
            a.lignes = {ligneStockee("RSV-A", 9, 0, 0, false)};
            a.retirees = {ligneStockee("RSV-A", 1, 0, 0, false)};
        }
        fam->refuserEcriture(2, "TAFS_DETAIL", tc.operation);
        const QStringList avant = tout();
        messages();
        const ResultatSauvegarde r = enregistrerAffaireStandard(etat, a, Jour, jamais);
        EXPECT_EQ(int(r.issue), int(IssueSauvegarde::Echec));
        const QStringList shown = messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.at(0).startsWith("Proc. FAFFSTD/enregistrer : ")) << shown.at(0).toStdString();
        EXPECT_EQ(tout(), avant);
        EXPECT_EQ(compteur(), 12);
    }
}

// Another workstation holding the counter's row: Retry/Cancel is asked while this one holds no
// lock; Cancel leaves nothing, Retry once the row is free saves with the counter's number.
TEST_P(Enregistrement, AHeldCounterAsksRetryOrCancel)
{
    core::ctx().Db_Stock->setLockTimeout(200);
    auto autre = fam->autreConnexion(2);
    autre->beginTrans();
    autre->execute("UPDATE TSEQ SET TSEQ_NumCourAffSTD = 20 WHERE TSEQ_Annee = '2026'");
    AffaireStandard a = affaire(QString());
    a.lignes = {nouvelle("RSV-A", 2.0)};
    const QStringList avant = tout();
    int questions = 0;
    const auto question = [&](bool reponse) {
        return [&, reponse](EtapeSauvegarde etape, const core::ErrInfo &e) {
            ++questions;
            EXPECT_EQ(int(etape), int(EtapeSauvegarde::Numero));
            EXPECT_EQ(e.number, db::ErrLocked);
            EXPECT_EQ(core::ctx().Db_Stock->transactionDepth(), 0);
            if (reponse)
                autre->rollback();
            return reponse;
        };
    };
    EXPECT_EQ(int(enregistrerAffaireStandard(etat, a, Jour, question(false)).issue),
              int(IssueSauvegarde::Annulee));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(tout(), avant);
    questions = 0;
    const ResultatSauvegarde r = enregistrerAffaireStandard(etat, a, Jour, question(true));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(int(r.issue), int(IssueSauvegarde::Enregistree));
    EXPECT_EQ(r.numero, "K0012");
    EXPECT_EQ(compteur(), 13);
    EXPECT_EQ(quantites(), (QStringList{"3|2"}));
}

// The messages of the lock question, and the refusals of the number as the user sees them.
TEST_P(Enregistrement, TheMessagesOfTheRefusals)
{
    const core::ErrInfo e{db::ErrLocked, "Verrouillée"};
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(Repeter_Sauvegarde(EtapeSauvegarde::Numero, e));
    forms::testing::queueAnswer(QMessageBox::Retry);
    EXPECT_TRUE(Repeter_Sauvegarde(EtapeSauvegarde::Ecriture, e));
    EXPECT_EQ(messages(), (QStringList{"La table des n° d'affaire est momentanément inaccessible",
                                       "3260: Le fichier des affaires ne peut être mis à jour"}));
    fam->run(2, "DELETE FROM TSEQ WHERE TSEQ_Annee = '2026'");
    const QStringList avant = fam->etat(2, {"TAFS", "TAFS_DETAIL"});
    EXPECT_EQ(int(enregistrerAffaireStandard(etat, affaire(QString()), Jour, jamais).issue),
              int(IssueSauvegarde::Refusee));
    EXPECT_EQ(messages(),
              (QStringList{"N° de séquence non défini pour l'année 2026", "Les données sont incompletes."}));
    sequence("K", 10000);
    EXPECT_EQ(int(enregistrerAffaireStandard(etat, affaire(QString()), Jour, jamais).issue),
              int(IssueSauvegarde::Refusee));
    EXPECT_EQ(messages(), QStringList{"Numérotation impossible (dépassement de tranche)"});
    EXPECT_EQ(fam->etat(2, {"TAFS", "TAFS_DETAIL"}), avant);
    EXPECT_EQ(compteur(), 10000);
}

// Eight workstations creating 25 jobs each at once get 200 distinct, consecutive numbers.
TEST_P(Enregistrement, EightWorkstationsAtOnce)
{
    constexpr int Postes = 8, Chacun = 25;
    sequence("K", 0);
    ArticleCas art;
    art.disp = 1000;
    fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART = 'RSV-A'");
    article("RSV-A", art);
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(FAFFSTDENREG_WORKER));
        p->setArguments({fam->dossier(1), fam->fichier(1), fam->dossier(5), fam->fichier(5), fam->dossier(2),
                         fam->fichier(2), QString::number(Chacun)});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(480000)) << "worker did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto d = fam->autreConnexion(2);
    auto rs =
        d->openRecordset("SELECT TAFS_NUMAFF FROM TAFS ORDER BY TAFS_NUMAFF", {}, db::OpenMode::ReadOnly);
    QStringList numeros;
    for (; !rs->eof(); rs->moveNext())
        numeros.append(rs->text("TAFS_NUMAFF"));
    QStringList attendus;
    for (int i = 0; i < Postes * Chacun; ++i)
        attendus.append(reference::Numero_Annuel("K", i));
    EXPECT_EQ(numeros, attendus);
    EXPECT_EQ(compteur(), Postes * Chacun);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TAFS_DETAIL").toInt(), Postes * Chacun);
    EXPECT_EQ(stockDe("RSV-A"), stockTexte(1000 - Postes * Chacun, Postes * Chacun));
}

INSTANTIATE_TEST_SUITE_P(Engines, Enregistrement,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), nomMoteur);

} // namespace
