// The invoice number of a new TFAC row: the rules over small invoice tables, the date rule, the
// save that carries the number, and several workstations numbering at once.
#include "savefixture.h"

#include "core/context.h"
#include "core/settings.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/messages.h"
#include "invoicing/numerotationfac.h"

#include <QMessageBox>
#include <QProcess>
#include <stdexcept>
#include <vector>

namespace {

using invoicing::ChoixSequence;
using invoicing::IssueNumFact;
using invoicing::ParametresNumFact;

const QDate Jour(2026, 6, 15);
const ParametresNumFact Trois{true, 50000, 80000};
const ParametresNumFact Deux{true, 50000, 0};
const ParametresNumFact Une{true, 0, 0};
const ParametresNumFact Mensuel{false, 0, 0};
const ChoixSequence Cache{false, 0};
ChoixSequence seq(int option)
{
    return {true, option};
}

const char *const Depassement = "Numérotation impossible (dépassement de tranche)";
const char *const Impossible = "Calcul du n° de facture impossible";

struct Ligne {
    const char *numero;
    QDate date;
};

class NumFact : public SaveTest
{
public:
    // A row of TFAC with its number and date.
    void facture(const QString &numero, const QDate &date)
    {
        appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_TypAff) VALUES (?, ?, 'SPE')",
                        {numero, date.isValid() ? QVariant(date) : QVariant()});
    }
    // The numbers of TFAC in key order, read on a connection of their own.
    QStringList numeros() const
    {
        auto d = autreAppli();
        auto rs = d->openRecordset("SELECT TFAC_NumFact FROM TFAC ORDER BY TFAC_NumFact", {},
                                   db::OpenMode::ReadOnly);
        QStringList l;
        for (; !rs->eof(); rs->moveNext())
            l.append(rs->text("TFAC_NumFact"));
        return l;
    }
    // The number the save gives, or the message it showed; nothing written when refused.
    QString numeroter(const QVariant &date, const ChoixSequence &choix, const ParametresNumFact &p)
    {
        forms::testing::reset();
        const invoicing::ResultatNumFact r = invoicing::Enregistrer_Numero_Facture(
            appli(), QString(), date, choix, p, [this](const QString &n) {
                appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
            });
        EXPECT_EQ(appli().transactionDepth(), 0);
        if (r.issue == IssueNumFact::Enregistree) {
            EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
            return r.numero;
        }
        EXPECT_EQ(int(r.issue), int(IssueNumFact::Refusee));
        const QStringList vus = forms::testing::shownMessages();
        return vus.size() == 1 ? QStringLiteral("! ") + vus.at(0) : QStringLiteral("? ") + vus.join('|');
    }
};

TEST_P(NumFact, LesReglesSurDesTablesDeFactures)
{
    const struct {
        const char *cas;
        std::vector<Ligne> lignes;
        ParametresNumFact p;
        ChoixSequence choix;
        QVariant date;
        QString attendu; // the number, or "! " and the message
    } cas[] = {
        // clang-format off
        {"table vide", {}, Une, Cache, Jour, "202600001"},
        {"premiere de l'annee, sequence 1", {{"202500007", {2025, 12, 30}}}, Trois, seq(1), Jour, "202600001"},
        {"premiere de l'annee, sequence 2", {{"202550003", {2025, 12, 30}}}, Trois, seq(2), Jour, "202650000"},
        {"premiere de l'annee, sequence 3", {{"202580003", {2025, 12, 30}}}, Trois, seq(3), Jour, "202680000"},
        {"sequence 2 sur une table vide", {}, Deux, seq(2), Jour, "202650000"},
        {"sequence 1 suit la sienne", {{"202600003", {2026, 2, 1}}, {"202650007", {2026, 3, 1}}}, Deux, seq(1), Jour,
         "202600004"},
        {"panneau cache: la plus haute de l'annee", {{"202600003", {2026, 2, 1}}, {"202650007", {2026, 3, 1}}}, Deux,
         Cache, Jour, "202650008"},
        {"sequence 2 suit la sienne", {{"202650000", {2026, 2, 1}}, {"202650001", {2026, 2, 2}}}, Trois, seq(2), Jour,
         "202650002"},
        {"depassement au debut de la sequence 2", {{"202649999", {2026, 1, 10}}}, Deux, seq(1), Jour,
         QStringLiteral("! ") + Depassement},
        {"depassement au debut de la sequence 3", {{"202679999", {2026, 1, 10}}}, Trois, seq(2), Jour,
         QStringLiteral("! ") + Depassement},
        {"sans sequence 3, la 2 va jusqu'a 99999", {{"202699998", {2026, 1, 10}}}, Deux, seq(2), Jour, "202699999"},
        {"apres 99999, sequence 2", {{"202699999", {2026, 1, 10}}}, Deux, seq(2), Jour,
         QStringLiteral("! ") + Depassement},
        {"apres 99999, sequence 3", {{"202699999", {2026, 1, 10}}}, Trois, seq(3), Jour,
         QStringLiteral("! ") + Depassement},
        {"apres 99999, panneau cache", {{"202699999", {2026, 1, 10}}}, Une, Cache, Jour,
         QStringLiteral("! ") + Depassement},
        {"option 3 sans troisieme sequence", {}, Deux, seq(3), Jour, QStringLiteral("! ") + Impossible},
        {"aucune option choisie", {}, Deux, seq(0), Jour, QStringLiteral("! ") + Impossible},
        {"cle de l'annee datee de l'annee d'avant", {{"202600004", {2025, 12, 31}}}, Une, Cache, Jour, "202600005"},
        {"cle de l'annee d'avant datee de cette annee", {{"202500009", {2026, 1, 2}}}, Une, Cache, Jour, "202600001"},
        {"cle sans date", {{"202600004", {}}}, Une, Cache, Jour, "202600005"},
        {"prefactures et numeros d'une autre forme", {{"PF-A0101", {2026, 6, 1}}, {"F26001", {2026, 6, 1}}}, Une,
         Cache, Jour, "202600001"},
        {"date en texte", {{"202600001", {2026, 1, 5}}}, Une, Cache, QStringLiteral("15/06/2026"), "202600002"},
        {"date qui n'en est pas une", {}, Une, Cache, QStringLiteral("31/02/2026"), "! Date incorrecte"},
        {"date vide", {}, Une, Cache, QVariant(), "! Date incorrecte"},
        {"date avant celle de la precedente", {{"202600004", {2026, 7, 1}}}, Une, Cache, Jour,
         "! Date antérieure à celle de la facture précédente de la série : 202600004 du 01/07/2026"},
        {"meme date que la precedente", {{"202600004", Jour}}, Une, Cache, Jour, "202600005"},
        {"la precedente d'une autre sequence ne compte pas", {{"202650004", {2026, 7, 1}}}, Deux, seq(1), Jour,
         "202600001"},
        // Monthly numbers.
        {"mois: table vide", {}, Mensuel, Cache, Jour, "202606001"},
        {"mois: premier apres une lettre", {{"202605B07", {2026, 5, 30}}}, Mensuel, Cache, Jour, "202606001"},
        {"mois: chiffres", {{"202606041", {2026, 6, 2}}}, Mensuel, Cache, Jour, "202606042"},
        {"mois: 999 puis A00", {{"202606999", {2026, 6, 2}}}, Mensuel, Cache, Jour, "202606A00"},
        {"mois: A07 puis A08", {{"202606A07", {2026, 6, 2}}}, Mensuel, Cache, Jour, "202606A08"},
        {"mois: A99 puis B00", {{"202606A99", {2026, 6, 2}}}, Mensuel, Cache, Jour, "202606B00"},
        {"mois: Z99 refuse", {{"202606Z99", {2026, 6, 2}}}, Mensuel, Cache, Jour, QStringLiteral("! ") + Depassement},
        {"mois: prefactures", {{"PF-A0101", {2026, 6, 1}}}, Mensuel, Cache, Jour, "202606001"},
        {"mois: le panneau ne compte pas", {{"202606003", {2026, 6, 1}}}, Mensuel, seq(2), Jour, "202606004"},
        {"mois: date avant la precedente", {{"202606005", {2026, 6, 20}}}, Mensuel, Cache, Jour,
         "! Date antérieure à celle de la facture précédente de la série : 202606005 du 20/06/2026"},
        // clang-format on
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        appli().execute("DELETE FROM TFAC");
        for (const Ligne &l : c.lignes)
            facture(l.numero, l.date);
        const QStringList avant = numeros();
        const QString obtenu = numeroter(c.date, c.choix, c.p);
        EXPECT_EQ(obtenu, c.attendu);
        QStringList apres = avant;
        if (!c.attendu.startsWith('!')) {
            apres.append(c.attendu);
            apres.sort();
        }
        EXPECT_EQ(numeros(), apres);
    }
}

TEST(DateNumFact, LaRegleDeLaDate)
{
    using V = std::optional<invoicing::VoisinNumFact>;
    const V avant = invoicing::VoisinNumFact{"202600004", {2026, 6, 10}};
    const V apres = invoicing::VoisinNumFact{"202600006", {2026, 6, 20}};
    const V sansDate = invoicing::VoisinNumFact{"202600006", {}};
    const struct {
        const char *numero;
        QDate date;
        bool mensuel;
        V precedent, suivant;
        const char *refus; // nullptr: the date fits
    } cas[] = {
        {"202600005", {2026, 6, 15}, false, avant, apres, nullptr},
        {"202600005", {2026, 6, 10}, false, avant, apres, nullptr},
        {"202600005", {2026, 6, 20}, false, avant, apres, nullptr},
        {"202600005",
         {2026, 6, 9},
         false,
         avant,
         apres,
         "Date antérieure à celle de la facture précédente de la série : 202600004 du 10/06/2026"},
        {"202600005",
         {2026, 6, 21},
         false,
         avant,
         apres,
         "Date postérieure à celle de la facture suivante de la série : 202600006 du 20/06/2026"},
        {"202600005", {2026, 12, 31}, false, std::nullopt, sansDate, nullptr},
        {"202600005",
         {2027, 1, 2},
         false,
         std::nullopt,
         std::nullopt,
         "La date n'est pas dans l'année de la facture 202600005"},
        {"202606005", {2026, 6, 1}, true, std::nullopt, std::nullopt, nullptr},
        {"202606005",
         {2026, 7, 1},
         true,
         std::nullopt,
         std::nullopt,
         "La date n'est pas dans le mois de la facture 202606005"},
        {"202600005", {}, false, std::nullopt, std::nullopt, "Date incorrecte"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.numero) + " " + c.date.toString(Qt::ISODate).toStdString());
        const auto r = invoicing::Controle_Date_NumFact(c.numero, c.date, c.mensuel, c.precedent, c.suivant);
        EXPECT_EQ(r ? r->description() : QString(), c.refus ? QString::fromUtf8(c.refus) : QString());
    }
}

// The neighbours of an invoice that TFAC holds are those of its own series.
TEST_P(NumFact, LaDateDUneFactureEnregistree)
{
    facture("202600008", {2026, 3, 1});
    facture("202600009", {2026, 9, 1});
    facture("202650001", {2026, 4, 1});
    facture("202650002", {2026, 5, 1});
    facture("202650003", {2026, 8, 1});
    const struct {
        const char *numero;
        QDate date;
        const char *refus;
    } cas[] = {
        {"202650002", {2026, 7, 1}, nullptr},
        {"202650002",
         {2026, 3, 31},
         "Date antérieure à celle de la facture précédente de la série : 202650001 du 01/04/2026"},
        {"202650002",
         {2026, 8, 2},
         "Date postérieure à celle de la facture suivante de la série : 202650003 du 01/08/2026"},
        {"202600009", {2026, 12, 1}, nullptr},
        {"202600008", {2026, 1, 1}, nullptr},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        const auto r = invoicing::Controle_Date_NumFact(appli(), QString(), c.numero, c.date, Deux);
        EXPECT_EQ(r ? r->description() : QString(), c.refus ? QString::fromUtf8(c.refus) : QString());
    }
}

TEST(SequenceNumFact, LaSequenceDUnNumero)
{
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202600001", Trois), 1);
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202649999", Trois), 1);
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202650000", Trois), 2);
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202679999", Trois), 2);
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202680000", Trois), 3);
    EXPECT_EQ(invoicing::Sequence_Du_Numero("202699999", Deux), 2);
}

TEST_P(NumFact, HorsTransactionLeNumeroEstRefuse)
{
    try {
        invoicing::Calcul_NumFact(appli(), QString(), Jour, Cache, Une);
        FAIL() << "no refusal";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.number(), db::ErrTransaction);
    }
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TVERROU_FAC").toInt(), 0);
}

// A failure after the number and before the commit writes nothing, and the next invoice takes
// that number.
TEST_P(NumFact, UnePanneAvantLaValidationRendLeNumero)
{
    facture("202600001", {2026, 1, 5});
    const auto r =
        invoicing::Enregistrer_Numero_Facture(appli(), QString(), Jour, Cache, Une, [this](const QString &n) {
            appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
            appli().execute("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig) VALUES (?, 1)",
                            {n});
            throw std::runtime_error("panne injectée");
        });
    EXPECT_EQ(int(r.issue), int(IssueNumFact::Echec));
    EXPECT_EQ(r.erreur.description, "panne injectée");
    EXPECT_EQ(r.numero, "");
    EXPECT_EQ(appli().transactionDepth(), 0);
    EXPECT_EQ(numeros(), QStringList{"202600001"});
    EXPECT_EQ(autreAppli()->scalar("SELECT COUNT(*) FROM TFAC_DETAIL").toInt(), 0);
    // Another workstation is not held up, and takes the number given back.
    auto autre = autreAppli();
    autre->beginTrans();
    EXPECT_EQ(invoicing::Calcul_NumFact(*autre, QString(), Jour, Cache, Une), "202600002");
    autre->rollback();
    EXPECT_EQ(numeroter(Jour, Cache, Une), "202600002");
}

// A duplicate key is tried again with a fresh number at most three times, then the save ends
// with the engine's error for the caller's message.
TEST_P(NumFact, UnDoublonEstRepris)
{
    const struct {
        int doublons;
        IssueNumFact issue;
        int essais;
    } cas[] = {
        {1, IssueNumFact::Enregistree, 2}, {3, IssueNumFact::Enregistree, 4}, {9, IssueNumFact::Echec, 4}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.doublons);
        appli().execute("DELETE FROM TFAC");
        int essais = 0;
        const auto r = invoicing::Enregistrer_Numero_Facture(
            appli(), QString(), Jour, Cache, Une, [&](const QString &n) {
                appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
                if (++essais <= c.doublons)
                    appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
            });
        EXPECT_EQ(int(r.issue), int(c.issue));
        EXPECT_EQ(essais, c.essais);
        EXPECT_EQ(numeros(), c.issue == IssueNumFact::Enregistree ? QStringList{"202600001"} : QStringList{});
        if (c.issue == IssueNumFact::Echec) {
            EXPECT_EQ(r.erreur.number, db::ErrDuplicateKey);
        }
    }
}

// A writer that numbers outside the lock (on PostgreSQL it can commit between the read and the
// write): the number it took is passed over at the retry.
TEST_P(NumFact, UnEcrivainHorsVerrou)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite lets no other connection write during the transaction";
    auto autre = autreAppli();
    int essais = 0;
    const auto r =
        invoicing::Enregistrer_Numero_Facture(appli(), QString(), Jour, Cache, Une, [&](const QString &n) {
            if (++essais == 1)
                autre->execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
            appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
        });
    EXPECT_EQ(int(r.issue), int(IssueNumFact::Enregistree));
    EXPECT_EQ(r.numero, "202600002");
    EXPECT_EQ(numeros(), (QStringList{"202600001", "202600002"}));
}

// Another workstation holds the number space: Retry/Cancel is asked while this one holds no
// lock; Cancel writes nothing, Retry after the other's commit takes the number after its own.
TEST_P(NumFact, UnAutrePosteTientLeVerrou)
{
    appli().setLockTimeout(200);
    auto autre = autreAppli();
    autre->beginTrans();
    const QString sien = invoicing::Calcul_NumFact(*autre, QString(), Jour, seq(2), Deux);
    EXPECT_EQ(sien, "202650000");
    const auto ecrire = [this](const QString &n) {
        appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
    };
    int questions = 0;
    auto annule = invoicing::Enregistrer_Numero_Facture(appli(), QString(), Jour, seq(2), Deux, ecrire,
                                                        [&](bool numero, const core::ErrInfo &e) {
                                                            ++questions;
                                                            EXPECT_TRUE(numero);
                                                            EXPECT_EQ(e.number, db::ErrLocked);
                                                            EXPECT_EQ(appli().transactionDepth(), 0);
                                                            return false;
                                                        });
    EXPECT_EQ(int(annule.issue), int(IssueNumFact::Annulee));
    EXPECT_EQ(questions, 1);
    questions = 0;
    auto repris = invoicing::Enregistrer_Numero_Facture(
        appli(), QString(), Jour, seq(2), Deux, ecrire, [&](bool, const core::ErrInfo &) {
            if (++questions == 1) {
                autre->execute("INSERT INTO TFAC (TFAC_NumFact, "
                               "TFAC_DATFACT) VALUES (?, ?)",
                               {sien, Jour});
                autre->commitTrans();
            }
            return true;
        });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(int(repris.issue), int(IssueNumFact::Enregistree));
    EXPECT_EQ(repris.numero, "202650001");
}

TEST_P(NumFact, LesMessagesDeVerrou)
{
    const core::ErrInfo e{db::ErrLocked, "Verrouillée"};
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(invoicing::Repeter_Verrou_Facture(true, e));
    forms::testing::queueAnswer(QMessageBox::Retry);
    EXPECT_TRUE(invoicing::Repeter_Verrou_Facture(false, e));
    forms::testing::queueAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(invoicing::Repeter_Verrou_Facture(false, e));
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{"(3260) : Une facture est en train d'être numérotée sur un autre poste\n"
                           " Attendez quelques instants puis cliquez sur Répéter\n"
                           "  sinon cliquez sur Annuler pour abandonner votre saisie",
                           "3260: Verrouillée", "3260: Verrouillée",
                           "ATTENTION: Votre facture n'a pas été enregistrée."}));
}

// Another module's connection with the program's database attached (the planning one here, as
// the stock one of the stock saves) numbers the same space under the same lock as the program's
// own connection.
TEST_P(NumFact, ParUneConnexionQuiAttacheLaBase)
{
    const QString p = planning().attach(appli(), "vsk_appli");
    const auto ecrireModule = [&](const QString &n) {
        planning().execute("INSERT INTO " + p + "TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
    };
    auto r = invoicing::Enregistrer_Numero_Facture(planning(), p, Jour, seq(2), Deux, ecrireModule);
    EXPECT_EQ(r.numero, "202650000");
    EXPECT_EQ(numeroter(Jour, seq(2), Deux), "202650001");
    r = invoicing::Enregistrer_Numero_Facture(planning(), p, Jour, seq(2), Deux, ecrireModule);
    EXPECT_EQ(r.numero, "202650002");

    // While the program's own connection holds the lock, the attached one waits for it.
    planning().setLockTimeout(200);
    auto autre = autreAppli();
    autre->beginTrans();
    EXPECT_EQ(invoicing::Calcul_NumFact(*autre, QString(), Jour, seq(1), Deux), "202600001");
    int questions = 0;
    r = invoicing::Enregistrer_Numero_Facture(planning(), p, Jour, seq(1), Deux, ecrireModule,
                                              [&](bool numero, const core::ErrInfo &e) {
                                                  ++questions;
                                                  EXPECT_TRUE(numero);
                                                  EXPECT_EQ(e.number, db::ErrLocked);
                                                  return false;
                                              });
    EXPECT_EQ(int(r.issue), int(IssueNumFact::Annulee));
    EXPECT_EQ(questions, 1);
    autre->rollback();
    planning().detach("vsk_appli");
    EXPECT_EQ(numeros(), (QStringList{"202650000", "202650001", "202650002"}));
}

// Eight workstations saving 50 invoices each at once, four in sequence 1 and four in sequence
// 2, get in each sequence exactly the numbers from its start up, dates never decreasing.
TEST_P(NumFact, HuitPostesEnMemeTemps)
{
    constexpr int Postes = 8, Chacun = 50;
    core::ctx().Db_Appli.reset(); // SQLite: no connection of ours in the way
    core::ctx().Db_Planning.reset();
    std::vector<std::unique_ptr<QProcess>> postes;
    for (int i = 0; i < Postes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(INVOICING_WORKER));
        p->setArguments({dossier, fichierAppli, QString::number(Chacun), QString::number(1 + i % 2),
                         Jour.toString(Qt::ISODate)});
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        ASSERT_TRUE(p->waitForFinished(240000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QStringList attendus;
    for (int i = 0; i < Postes / 2 * Chacun; ++i)
        attendus.append(QStringLiteral("2026") + QString::number(1 + i).rightJustified(5, '0'));
    for (int i = 0; i < Postes / 2 * Chacun; ++i)
        attendus.append(QStringLiteral("2026") + QString::number(50000 + i));
    EXPECT_EQ(numeros(), attendus);
    auto d = autreAppli();
    auto rs =
        d->openRecordset("SELECT TFAC_DATFACT FROM TFAC ORDER BY TFAC_NumFact", {}, db::OpenMode::ReadOnly);
    QDate avant;
    for (; !rs->eof(); rs->moveNext()) {
        const QDate date = rs->toDate("TFAC_DATFACT");
        EXPECT_FALSE(avant.isValid() && date < avant);
        avant = date;
    }
}

// A workstation killed while it holds the lock holds nobody up afterwards, and its number was
// never written.
TEST_P(NumFact, UnPosteTueEnTenantLeVerrou)
{
    QProcess p;
    p.setProgram(QStringLiteral(INVOICING_WORKER));
    p.setArguments({dossier, fichierAppli, "1", "1", Jour.toString(Qt::ISODate), "tenir"});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    while (!p.canReadLine() && p.waitForReadyRead(60000)) {
    }
    ASSERT_EQ(p.readLine().trimmed().toStdString(), "tenu 202600001")
        << p.readAllStandardError().toStdString();
    p.kill();
    ASSERT_TRUE(p.waitForFinished(60000));
    appli().setLockTimeout(20000);
    int questions = 0;
    const auto r = invoicing::Enregistrer_Numero_Facture(
        appli(), QString(), Jour, seq(1), Deux,
        [this](const QString &n) {
            appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT) VALUES (?, ?)", {n, Jour});
        },
        [&](bool, const core::ErrInfo &) { return ++questions < 3; });
    EXPECT_EQ(int(r.issue), int(IssueNumFact::Enregistree));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(r.numero, "202600001");
}

// A program database made before the lock table gets it from the structure upgrade, and its
// first numbering makes the lock row.
TEST_P(NumFact, UneBaseAnterieureRecoitLaTableDuVerrou)
{
    appli().tableDefs().dropTable("TVERROU_FAC");
    const core::StructureUpgrade u = core::upgradeStructure(appli());
    EXPECT_FALSE(u.failed);
    EXPECT_TRUE(u.changes.contains("- Ajout Table TVERROU_FAC")) << u.changes.toStdString();
    EXPECT_EQ(numeroter(Jour, Cache, Une), "202600001");
    EXPECT_EQ(numeroter(Jour, Cache, Une), "202600002");
    EXPECT_EQ(appli().scalar("SELECT COUNT(*) FROM TVERROU_FAC").toInt(), 1);
}

INSTANTIER_MOTEURS(NumFact);

} // namespace
