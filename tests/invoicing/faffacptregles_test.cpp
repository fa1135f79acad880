// The down payments of a job and their invoice, on a fresh program database on both engines:
// the entry of a new down payment, the texts of the window, and the invoice with its line and
// the number written back, its refusals, a failure inside it, and workstations at once.
#include "savefixture.h"

#include "core/context.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "invoicing/faffacptregles.h"

#include <QProcess>
#include <vector>

namespace {

namespace I = invoicing;
using I::IssueNumFact;

const QDate Jour(2026, 6, 15);
const I::ParametresNumFact Deux{true, 50000, 0};
const I::ParametresNumFact Une{true, 0, 0};
const I::ParametresNumFact Mensuel{false, 0, 0};

class Acomptes : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped())
            return;
        db::Database &d = appli();
        for (const auto &[code, taux] : {std::pair{"1", 20.0}, {"2", 5.5}, {"4", 0.0}})
            d.execute("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)", {code, taux});
        d.execute("INSERT INTO TPAR (TPAR_IMPUTCLI) VALUES ('706100')");
        const char *const clients[][2] = {{"CLI", " "}, {"FRA", "F"}, {"ALL", "D"}, {"MIN", "f"}};
        for (const auto &cl : clients)
            d.execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Pays, TCLI_Condpaie, TCLI_ModPaie) "
                      "VALUES (?, 'Client', ?, '30F', 'VIR')",
                      {cl[0], cl[1]});
        core::Context &c = core::ctx();
        c.Rs_TTVA = d.openTable("TTVA");
        codes({"1", "2", "4"}, {20.0F, 5.5F, 0.0F});
        forms::testing::reset();
    }
    void TearDown() override
    {
        core::ctx().Rs_TTVA.reset();
        SaveTest::TearDown();
    }
    static void codes(const QStringList &c, const QVector<float> &t)
    {
        core::ctx().Tab_TTVA_Code = c + QStringList{QString()};
        core::ctx().Tab_TTVA_Taux = t + QVector<float>{0.0F};
    }
    qint64 acompte(double montant, const QDate &date = QDate(2026, 5, 2), const QString &numFact = QString())
    {
        appli().execute(
            "INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, TAFF_ACPTE_MontantHT, "
            "TAFF_ACPTE_CodeTva, TAFF_ACPTE_NumFact) VALUES ('A0001', ?, ?, 1, ?)",
            {date, montant, numFact});
        return appli().scalar("SELECT MAX(TAFF_ACPTE_Id) FROM TAFF_ACPTE").toLongLong();
    }
    I::ResultatAcompte facturer(qint64 id, const QString &client = "CLI",
                                const I::ParametresNumFact &p = Deux, const QDate &jour = Jour)
    {
        I::AffaireAcompte a{"A0001", client, "S1", "CDE-9", "JD", "ST1", "ST2", "ST3"};
        return I::Facturer_Acompte(appli(), id, a, jour, p, "1");
    }
    // Every row of the three tables, as text, read on a connection of their own.
    QStringList etat() const
    {
        auto d = autreAppli();
        QStringList l;
        const char *const requetes[] = {
            "SELECT TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_CodCli, TFAC_NumCmdCli, TFAC_Cal, "
            "TFAC_Stat1, "
            "TFAC_Stat2, TFAC_Stat3, TFAC_MtHT, TFAC_CodTVA, TFAC_MtTVA, TFAC_condpaie, TFAC_ModRegl, "
            "TFAC_TypAff, TFAC_Site, TFAC_Acompte FROM TFAC ORDER BY TFAC_NumFact",
            "SELECT TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, TFAC_DETAIL_TypLig, "
            "TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, "
            "TFAC_DETAIL_Imput FROM TFAC_DETAIL ORDER BY TFAC_DETAIL_NumFact",
            "SELECT TAFF_ACPTE_Id, TAFF_ACPTE_MontantHT, TAFF_ACPTE_NumFact FROM TAFF_ACPTE ORDER BY "
            "TAFF_ACPTE_Id"};
        for (const char *sql : requetes) {
            auto rs = d->openRecordset(sql, {}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                QStringList v;
                for (int i = 0; i < rs->fieldCount(); ++i) {
                    const QVariant x = rs->value(i);
                    v.append(x.typeId() == QMetaType::QDateTime ? x.toDate().toString(Qt::ISODate)
                                                                : x.toString());
                }
                l.append(v.join('|'));
            }
        }
        return l;
    }
};

TEST_P(Acomptes, UnAcompteDevientSaFacture)
{
    struct Cas {
        const char *nom;
        const char *client;
        bool sansTauxNul;
        double montant;
        const char *code, *montantHT, *tva;
    };
    const Cas cas[] = {
        {"client sans pays", "CLI", false, 1000, "1", "1000", "200"},
        {"client en France", "FRA", false, 1000, "1", "1000", "200"},
        {"client étranger", "ALL", false, 1000, "4", "1000", "0"},
        {"pays en minuscule", "MIN", false, 1000, "4", "1000", "0"},
        {"aucun code à taux nul", "ALL", true, 1000, "1", "1000", "200"},
        {"montant nul", "CLI", false, 0, "1", "0", "0"},
        {"montant négatif", "CLI", false, -250.5, "1", "-250.5", "-50.1"},
    };
    for (const Cas &tc : cas) {
        SCOPED_TRACE(tc.nom);
        appli().execute("DELETE FROM TFAC_DETAIL");
        appli().execute("DELETE FROM TFAC");
        appli().execute("DELETE FROM TAFF_ACPTE");
        if (tc.sansTauxNul)
            codes({"1", "2"}, {20.0F, 5.5F});
        else
            codes({"1", "2", "4"}, {20.0F, 5.5F, 0.0F});
        const qint64 id = acompte(tc.montant);
        const I::ResultatAcompte r = facturer(id, tc.client);
        ASSERT_EQ(int(r.issue), int(IssueNumFact::Enregistree)) << r.erreur.description.toStdString();
        EXPECT_EQ(r.numero, "202600001");
        const QString n = QString::number(id);
        EXPECT_EQ(
            etat(),
            (QStringList{
                QString("202600001|2026-06-15|A0001|%1|CDE-9|JD|ST1|ST2|ST3|%2|%3|%4|30F|VIR|SPE|S1|true")
                    .arg(tc.client, tc.montantHT, tc.code, tc.tva),
                QString("202600001|1|*|F|ACOMPTE DU 02/05/2026|1|%1|%2|706100").arg(tc.montantHT, tc.code),
                QString("%1|%2|202600001").arg(n, tc.montantHT)}));
        EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    }
}

// What refuses, or fails, leaves the three tables as they were.
TEST_P(Acomptes, UnRefusOuUnePanneNEcritRien)
{
    const qint64 facture = acompte(400, QDate(2026, 4, 1), "202600009");
    const qint64 libre = acompte(300);
    struct Cas {
        const char *nom;
        qint64 id;
        const char *client;
        bool panne;
        int erreur;
    };
    const Cas cas[] = {
        {"déjà facturé", facture, "CLI", false, I::ErrAcompteDejaFacture},
        {"client supprimé", libre, "XXX", false, I::ErrAcompteClientAbsent},
        {"acompte supprimé", libre + 100, "CLI", false, I::ErrAcompteAbsent},
        {"panne après la facture", libre, "CLI", true, 0},
    };
    const QStringList avant = etat();
    for (const Cas &tc : cas) {
        SCOPED_TRACE(tc.nom);
        if (tc.panne)
            refuserInsertion("TFAC_DETAIL");
        const I::ResultatAcompte r = facturer(tc.id, tc.client);
        EXPECT_EQ(int(r.issue), int(IssueNumFact::Echec));
        if (tc.erreur) {
            EXPECT_EQ(r.erreur.number, tc.erreur) << r.erreur.description.toStdString();
        }
        EXPECT_TRUE(r.numero.isEmpty());
        EXPECT_EQ(appli().transactionDepth(), 0);
        EXPECT_EQ(etat(), avant);
    }
    EXPECT_EQ(facturer(facture, "XXX").erreur.description, "Cet acompte est déjà facturé");
    EXPECT_EQ(facturer(libre, "XXX").erreur.description, "Le client XXX n'existe plus !!!");
}

TEST_P(Acomptes, LeNumeroDUneFactureDAcompte)
{
    struct Cas {
        const char *nom;
        I::ParametresNumFact p;
        QStringList avant;
        const char *attendu;
    };
    const Cas cas[] = {
        {"table vide, par année", Une, {}, "202600001"},
        {"table vide, par mois", Mensuel, {}, "202600001"},
        {"l'année précédente seule", Une, {"202500041"}, "202600001"},
        {"la suite de l'année", Une, {"202600041"}, "202600042"},
        {"la séquence 1 malgré la séquence 2", Deux, {"202600041", "202650007"}, "202600042"},
        {"par mois, après 041", Mensuel, {"202606041"}, "202606042"},
        {"par mois, après 999", Mensuel, {"202606999"}, "202606A00"},
        {"par mois, le mois précédent", Mensuel, {"202605012"}, "202606001"},
    };
    for (const Cas &tc : cas) {
        SCOPED_TRACE(tc.nom);
        appli().execute("DELETE FROM TFAC_DETAIL");
        appli().execute("DELETE FROM TFAC");
        for (const QString &n : tc.avant)
            appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff) VALUES (?, ?, 'SPE')",
                            {n, QDate(n.left(4).toInt(), 6, 1)});
        const I::ResultatAcompte r = facturer(acompte(100), "CLI", tc.p);
        ASSERT_EQ(int(r.issue), int(IssueNumFact::Enregistree)) << r.erreur.description.toStdString();
        EXPECT_EQ(r.numero, tc.attendu);
        EXPECT_EQ(appli().scalar("SELECT TFAC_DETAIL_NumFact FROM TFAC_DETAIL").toString(), tc.attendu);
    }
}

TEST(TextesAcompte, LaSaisieEtLesTextes)
{
    forms::setDecimalMarkSetting(',');
    EXPECT_EQ(I::Texte_Confirmation_Acompte(1234.5, QDate(2024, 3, 5)),
              "Acompte: 1 234,50 du 05/03/2024\r\nConfirmer la création d'une facture pour cet acompte ?");
    EXPECT_EQ(I::Texte_Total_Acomptes(350.5), "350,5");
    EXPECT_EQ(I::Texte_Total_Acomptes(0), "0");
    forms::setDecimalMarkSetting('.');
    EXPECT_EQ(I::Texte_Total_Acomptes(350.5), "350.5");
    forms::setDecimalMarkSetting(QChar());
    struct Date {
        const char *texte;
        bool acceptee;
    } dates[] = {{"31/12/1949", false},
                 {"01/01/1950", true},
                 {"5/3/2024", true},
                 {"32/01/2024", false},
                 {"abc", false}};
    for (const Date &d : dates)
        EXPECT_EQ(I::Date_Acompte(d.texte).has_value(), d.acceptee) << d.texte;
    EXPECT_EQ(I::Code_TVA_Saisie("1"), QVariant(1));
    EXPECT_TRUE(I::Code_TVA_Saisie("1A").isNull());
    EXPECT_TRUE(I::Code_TVA_Saisie("").isNull());
    EXPECT_TRUE(I::Code_TVA_Saisie("99999").isNull());
}

// Two workstations invoicing the same down payment at once make one invoice.
TEST_P(Acomptes, DeuxPostesPourLeMemeAcompte)
{
    const qint64 id = acompte(500);
    core::ctx().Rs_TTVA.reset();
    core::ctx().Db_Appli.reset(); // SQLite: no connection of ours in the way
    core::ctx().Db_Planning.reset();
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(ACOMPTE_WORKER));
        p->setArguments({dossier, fichierAppli, Jour.toString(Qt::ISODate), QString::number(id)});
        p->start();
        postes.push_back(std::move(p));
    }
    QStringList sorties;
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        sorties.append(QString::fromUtf8(p->readAllStandardOutput()).trimmed());
    }
    sorties.sort();
    EXPECT_EQ(sorties, (QStringList{"deja", "facture 202600001"}));
    auto d = autreAppli();
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TFAC").toInt(), 1);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM TFAC_DETAIL").toInt(), 1);
    EXPECT_EQ(d->scalar("SELECT TAFF_ACPTE_NumFact FROM TAFF_ACPTE").toString(), "202600001");
}

// Four workstations invoicing down payments and four saving invoices, at once: every number of
// sequence 1 from its start, each down payment carrying its own invoice's number.
TEST_P(Acomptes, HuitPostesEnMemeTemps)
{
    constexpr int Postes = 8, Chacun = 20;
    std::vector<QStringList> ids(Postes / 2);
    for (int i = 0; i < Postes / 2 * Chacun; ++i)
        ids[size_t(i % (Postes / 2))].append(QString::number(acompte(10 + i)));
    core::ctx().Rs_TTVA.reset();
    core::ctx().Db_Appli.reset();
    core::ctx().Db_Planning.reset();
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        if (i % 2 == 0) {
            p->setProgram(QStringLiteral(ACOMPTE_WORKER));
            p->setArguments(
                {dossier, fichierAppli, Jour.toString(Qt::ISODate), ids[size_t(i / 2)].join(',')});
        } else {
            p->setProgram(QStringLiteral(INVOICING_WORKER));
            p->setArguments(
                {dossier, fichierAppli, QString::number(Chacun), "1", Jour.toString(Qt::ISODate)});
        }
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto d = autreAppli();
    QStringList numeros, attendus;
    auto rs =
        d->openRecordset("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact", {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        numeros.append(rs->text("TFAC_NumFact"));
    for (int i = 0; i < Postes * Chacun; ++i)
        attendus.append("2026" + QString::number(1 + i).rightJustified(5, '0'));
    EXPECT_EQ(numeros, attendus);
    // Each down payment's number is a down-payment invoice of its amount, with its one line.
    EXPECT_EQ(
        d->scalar("SELECT COUNT(*) FROM TAFF_ACPTE a JOIN TFAC f ON f.TFAC_NumFact = a.TAFF_ACPTE_NumFact "
                  "JOIN TFAC_DETAIL l ON l.TFAC_DETAIL_NumFact = f.TFAC_NumFact WHERE f.TFAC_Acompte = ? "
                  "AND f.TFAC_MtHT = a.TAFF_ACPTE_MontantHT",
                  {true})
            .toInt(),
        Postes / 2 * Chacun);
}

// Eight workstations at once, down-payment invoices, invoices and credit notes in both
// sequences: each sequence's numbers follow one another from its start, none lost or doubled,
// and every credit note is stored with its negative amounts.
TEST_P(Acomptes, HuitPostesAvecAvoirs)
{
    constexpr int Chacun = 10;
    // Last year's invoice the credit notes refer to: the table is not empty.
    appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff, TFAC_NumAff, TFAC_MtHT) "
                    "VALUES ('202500001', ?, 'SPE', 'A0009', 1000)",
                    {QDate(2025, 12, 20)});
    std::vector<QStringList> ids(3);
    for (int i = 0; i < 3 * Chacun; ++i)
        ids[size_t(i % 3)].append(QString::number(acompte(10 + i)));
    core::ctx().Rs_TTVA.reset();
    core::ctx().Db_Appli.reset();
    core::ctx().Db_Planning.reset();
    const QString jour = Jour.toString(Qt::ISODate), n = QString::number(Chacun);
    const struct {
        const char *programme;
        QStringList arguments;
    } postes[] = {
        {ACOMPTE_WORKER, {dossier, fichierAppli, jour, ids[0].join(',')}},
        {INVOICING_WORKER, {dossier, fichierAppli, n, "1", jour, "avoir"}},
        {INVOICING_WORKER, {dossier, fichierAppli, n, "1", jour}},
        {ACOMPTE_WORKER, {dossier, fichierAppli, jour, ids[1].join(',')}},
        {INVOICING_WORKER, {dossier, fichierAppli, n, "2", jour, "avoir"}},
        {INVOICING_WORKER, {dossier, fichierAppli, n, "2", jour}},
        {ACOMPTE_WORKER, {dossier, fichierAppli, jour, ids[2].join(',')}},
        {INVOICING_WORKER, {dossier, fichierAppli, n, "2", jour}},
    };
    std::vector<std::unique_ptr<QProcess>> processus;
    for (const auto &p : postes) {
        auto q = std::make_unique<QProcess>();
        q->setProgram(QString::fromUtf8(p.programme));
        q->setArguments(p.arguments);
        q->start();
        processus.push_back(std::move(q));
    }
    for (auto &p : processus) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    auto d = autreAppli();
    QStringList numeros, attendus{"202500001"};
    auto rs =
        d->openRecordset("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact", {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        numeros.append(rs->text("TFAC_NumFact"));
    for (int i = 0; i < 5 * Chacun; ++i)
        attendus.append("2026" + QString::number(1 + i).rightJustified(5, '0'));
    for (int i = 0; i < 3 * Chacun; ++i)
        attendus.append("2026" + QString::number(50000 + i));
    EXPECT_EQ(numeros, attendus);
    const auto compte = [&](const char *sql) { return d->scalar(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFactRef = '202500001' AND TFAC_MtHT = -100 "
                     "AND TFAC_MtTVA = -20 AND TFAC_NumFact < '202650000'"),
              Chacun);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFactRef = '202500001' AND TFAC_MtHT = -100 "
                     "AND TFAC_MtTVA = -20 AND TFAC_NumFact >= '202650000'"),
              Chacun);
    EXPECT_EQ(compte("SELECT COUNT(*) FROM TAFF_ACPTE a JOIN TFAC f ON f.TFAC_NumFact = a.TAFF_ACPTE_NumFact "
                     "WHERE f.TFAC_MtHT = a.TAFF_ACPTE_MontantHT"),
              3 * Chacun);
}

INSTANTIER_MOTEURS(Acomptes);

} // namespace
