// The definition editor FTIMEX: its rules without the window, then the window offscreen on a
// demo family's program database, on both engines, driven by its buttons and keys: the next
// number, the type letters, the query names in any case, new queries, the SQL test refusing what
// is not one read-only SELECT, the field list, the detail grid's chaining, counter, constants and
// refusals, rows deleted and inserted, the save as one transaction, the delete with its fields,
// a read-only profile, and the engine run on the current number.
#include "appli.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "db/database.h"
#include "db/savedqueries.h"
#include "exchange/definitions.h"
#include "exchange/engine.h"
#include "exchange/fexvente.h"
#include "exchange/ftimex.h"
#include "exchange/ftimexregles.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

using core::ctx;
using exchange::FTIMEX;
namespace T = forms::testing;

namespace {

const QString kSqlClients = "SELECT '1' AS CODLIG, TCLI_Code, TCLI_RS FROM TCLI ORDER BY TCLI_Code";

std::string moteur(const ::testing::TestParamInfo<db::Engine> &info)
{
    return info.param == db::Engine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

class Ftimex : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<AppliFamily>(GetParam());
        ctx().Profil_Courant = QStringLiteral("*");
        T::reset();
        db::Database &d = base();
        d.execute("DELETE FROM TIMEX_DETAIL");
        d.execute("DELETE FROM TIMEX");
        if (!db::queryNames(d).contains("QCLIENTS", Qt::CaseInsensitive))
            db::createQuery(d, "QCLIENTS", kSqlClients);
        else
            db::setQuerySql(d, "QCLIENTS", kSqlClients);
    }
    void TearDown() override
    {
        delete w.data();
        fam.reset();
        T::reset();
    }
    db::Database &base() { return fam->appli(); }
    // Definitions 3 "Clients" (two fields) and 7 "Autres clients", both reading QCLIENTS.
    void deuxDefinitions()
    {
        exchange::Definition a{3, "Clients", "E", ";", "QCLIENTS", "export/C.TXT", "", "", {}};
        a.champs = {{1, 1, "TCLI_Code", "C", 8, ""}, {1, 9, "TCLI_RS", "C", 20, ""}};
        exchange::Enregistrer_Definition(base(), a);
        exchange::Definition b{7, "Autres clients", "E", "", "QCLIENTS", "export/A.TXT", "", "", {}};
        b.champs = {{1, 1, "TCLI_Code", "C", 8, ""}};
        exchange::Enregistrer_Definition(base(), b);
    }
    void ouvrir()
    {
        delete w.data();
        w = new FTIMEX;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types into a field and leaves it by Tab.
    void saisir(QLineEdit *champ, const QString &texte)
    {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Backspace);
        bool ascii = true;
        for (const QChar c : texte)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(champ, texte);
        else
            champ->insert(texte); // as a paste: the test library types ASCII only
        QTest::keyClick(champ, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void cliquer(QPushButton *b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    void touche(QWidget *cible, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(cible, k, m);
        QApplication::processEvents();
    }
    void f10() { touche(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_F10); }
    // Types a cell of the detail grid, the cursor put there first.
    void cellule(int row, int col, const QString &texte)
    {
        forms::BoundGrid *g = w->DBG_Detail;
        g->setFocus();
        g->setActiveCell(row, col);
        g->setEditMode(false);
        g->typeCellText(row, col, texte);
    }
    void grilleTouche(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        if (w->DBG_Detail->editMode())
            w->DBG_Detail->setEditMode(false);
        touche(w->DBG_Detail->view(), k, m);
    }
    int nombre(const QString &sql, const QVariantList &p = {}) { return base().scalar(sql, p).toInt(); }
    QString texte(const QString &sql, const QVariantList &p = {}) { return base().scalar(sql, p).toString(); }
    QStringList champs(int numDef)
    {
        QStringList r;
        auto rs = base().openRecordset(
            "SELECT TIMEX_DETAIL_NumEnreg, TIMEX_DETAIL_PosDebut, TIMEX_DETAIL_NomChamp, "
            "TIMEX_DETAIL_TypeChamp, TIMEX_DETAIL_LongChamp, TIMEX_DETAIL_Masque FROM "
            "TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = ? ORDER BY TIMEX_DETAIL_NumEnreg, "
            "TIMEX_DETAIL_PosDebut",
            {numDef});
        for (; !rs->eof(); rs->moveNext()) {
            QStringList l;
            for (int i = 0; i < 6; ++i)
                l << rs->value(i).toString();
            r << l.join('|');
        }
        return r;
    }

    std::unique_ptr<AppliFamily> fam;
    QPointer<FTIMEX> w;
};

} // namespace

// --- Rules without the window

TEST_P(Ftimex, RulesNumberQueriesAndSqlTest)
{
    EXPECT_EQ(exchange::NumDef_Suivant(base()), 1);
    deuxDefinitions();
    EXPECT_EQ(exchange::NumDef_Suivant(base()), 8);

    base().execute("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('ZZESSAI', 'Essai')");
    const QStringList liste{"QCLIENTS", "QVentes"};
    EXPECT_EQ(exchange::Requete_Existe(liste, "qventes").value_or("-"), "QVentes");
    EXPECT_FALSE(exchange::Requete_Existe(liste, "QVENTE"));

    struct Cas {
        const char *sql;
        bool accepte;
    };
    for (const Cas &c :
         {Cas{"SELECT TCLI_Code FROM TCLI", true}, Cas{"SELECT FROM WHERE", false},
          Cas{"UPDATE TCLI SET TCLI_RS = 'X'", false}, Cas{"SELECT 1 FROM TCLI; DELETE FROM TCLI", false},
          Cas{"DROP TABLE TCLI", false}, Cas{"", false}}) {
        SCOPED_TRACE(c.sql);
        const QString erreur = exchange::Tester_SQL(base(), c.sql);
        EXPECT_EQ(erreur.isEmpty(), c.accepte) << erreur.toStdString();
        if (!c.accepte) {
            EXPECT_TRUE(erreur.startsWith("Erreur expression SQL: ")) << erreur.toStdString();
        }
    }
    // Nothing ran.
    EXPECT_EQ(texte("SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = 'ZZESSAI'"), "Essai");
}

TEST(FtimexRegles, TypesChecksAndFieldsTyped)
{
    using db::FieldType;
    const std::pair<FieldType, const char *> types[] = {
        {FieldType::Integer, "N"}, {FieldType::Long, "N"},      {FieldType::Single, "N"},
        {FieldType::Double, "N"},  {FieldType::Text, "C"},      {FieldType::Date, "D"},
        {FieldType::Boolean, "B"}, {FieldType::Currency, "???"}};
    for (const auto &[t, lettre] : types)
        EXPECT_EQ(exchange::Type_Champ(t), lettre);

    EXPECT_EQ(exchange::Type_Definition("i").value_or("-"), "I");
    EXPECT_EQ(exchange::Type_Definition("E").value_or("-"), "E");
    EXPECT_FALSE(exchange::Type_Definition("S"));

    using exchange::Manque;
    EXPECT_EQ(exchange::Controle_Definition("", "", ""), Manque::Requete);
    EXPECT_EQ(exchange::Controle_Definition("Q", "", ""), Manque::Type);
    EXPECT_EQ(exchange::Controle_Definition("Q", "E", ""), Manque::Fichier);
    EXPECT_EQ(exchange::Controle_Definition("Q", "E", "f.txt"), Manque::Aucun);

    const QList<db::QueryColumn> cols{{"TCLI_RS", FieldType::Text, 40, "TCLI"},
                                      {"$cpt", FieldType::Long, 0, ""}};
    struct Cas {
        const char *nom, *typeActuel;
        bool connu;
        const char *type; // "" for none
        int longueur;     // -1 for none
        const char *masque;
    };
    for (const Cas &c : {Cas{"$CPT", "", true, "C", 5, "00000"}, Cas{"$CPT", "N", true, "", -1, ""},
                         Cas{"\"ABC\"", "", true, "C", 3, ""}, Cas{"tcli_rs", "", true, "", -1, ""},
                         Cas{"TCLI_Inconnu", "", false, "", -1, ""}}) {
        SCOPED_TRACE(c.nom);
        const exchange::Champ_Saisi s = exchange::Analyser_Champ(c.nom, c.typeActuel, cols);
        EXPECT_EQ(s.connu, c.connu);
        EXPECT_EQ(s.type.value_or(""), c.type);
        EXPECT_EQ(s.longueur.value_or(-1), c.longueur);
        EXPECT_EQ(s.masque.value_or(""), c.masque);
    }
    // Without a column of that name, "$cpt" in lower case is refused.
    EXPECT_FALSE(exchange::Analyser_Champ("$cpt", "", {{"TCLI_RS", FieldType::Text, 40, "TCLI"}}).connu);
}

// --- The window

TEST_P(Ftimex, LoadsListsAndBrowses)
{
    deuxDefinitions();
    ouvrir();
    EXPECT_EQ(w->windowTitle(), "Format d'Import/Export");
    // The first by label: "Autres clients".
    EXPECT_EQ(w->CTX_NumDef->text(), "7");
    EXPECT_EQ(w->CTX_NomReq->text(), "QCLIENTS");
    EXPECT_EQ(w->CTX_SQL->toPlainText(), kSqlClients);
    EXPECT_EQ(w->DBG_Detail->maxRows(), 1);
    EXPECT_EQ(w->DBG_Detail->cellText(1, 4), "TCLI_Code");
    // The field list: the query's columns, their types, sizes and tables.
    ASSERT_EQ(w->DBG_Champs->maxRows(), 3);
    EXPECT_EQ(w->DBG_Champs->cellText(2, 1), "TCLI_Code");
    EXPECT_EQ(w->DBG_Champs->cellText(2, 2), "C");
    EXPECT_EQ(w->DBG_Champs->cellText(2, 4).toUpper(), "TCLI");
    EXPECT_GT(w->DBG_Champs->cellText(2, 3).toInt(), 0);
    EXPECT_TRUE(w->CTX_NumDef->hasFocus());

    // The list panel: shown by its button, Enter moves on and hides it.
    cliquer(w->Cmd_Liste);
    EXPECT_TRUE(w->FRM_Liste->isVisible());
    w->DBG_Liste->setActiveCell(2, 1);
    QApplication::processEvents();
    touche(w->DBG_Liste->view(), Qt::Key_Return);
    EXPECT_FALSE(w->FRM_Liste->isVisible());
    EXPECT_EQ(w->CTX_NumDef->text(), "3");
    EXPECT_EQ(w->DBG_Detail->maxRows(), 2);
    // Refresh reads the fields again.
    base().execute("DELETE FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = 3 AND TIMEX_DETAIL_PosDebut = 9");
    cliquer(w->CMD_REFRESH);
    EXPECT_EQ(w->DBG_Detail->maxRows(), 1);
    EXPECT_TRUE(w->DBG_Detail->isAncestorOf(QApplication::focusWidget()));

    // The query list: F4 on the name, the stored name's row active; Escape closes it.
    w->CTX_NomReq->setFocus();
    touche(w->CTX_NomReq, Qt::Key_F4);
    EXPECT_TRUE(w->FRM_Requetes->isVisible());
    EXPECT_EQ(w->DBG_LSTREQ->cellText(w->DBG_LSTREQ->activeRow(), 1), "QCLIENTS");
    touche(w->DBG_LSTREQ->view(), Qt::Key_Escape);
    EXPECT_FALSE(w->FRM_Requetes->isVisible());
    EXPECT_TRUE(w->CTX_NomReq->hasFocus());
    // The SQL panel and its close button; the field list by its hidden button.
    cliquer(w->Cmd_SQL);
    EXPECT_TRUE(w->FRM_SQL->isVisible());
    cliquer(w->Cmd_Fermer_TestSql);
    EXPECT_FALSE(w->FRM_SQL->isVisible());
    w->Cmd_Champs->click();
    EXPECT_TRUE(w->FRM_Champs->isVisible());
    cliquer(w->Cmd_Fermer_ListeCh);
    EXPECT_FALSE(w->FRM_Champs->isVisible());
    cliquer(w->CMD_Requetes);
    EXPECT_TRUE(w->FRM_Requetes->isVisible());
    cliquer(w->Cmd_Fermer_ListeReq);
    EXPECT_FALSE(w->FRM_Requetes->isVisible());
    cliquer(w->Cmd_Liste);
    cliquer(w->Cmd_Fermer_ListeDef);
    EXPECT_FALSE(w->FRM_Liste->isVisible());

    // Quit closes without a question, what was typed dropped.
    saisir(w->CTX_LibDef, "Changé");
    cliquer(w->Cmd_Quitter);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(T::shownMessages().isEmpty()) << T::shownMessages().join('\n').toStdString();
    EXPECT_EQ(texte("SELECT TIMEX_LibDef FROM TIMEX WHERE TIMEX_NumDef = 3"), "Clients");
}

TEST_P(Ftimex, AddsADefinitionWithANewQueryAndItsFields)
{
    ouvrir();
    // An empty table: the number 1.
    T::queueAnswer(QMessageBox::Ok);
    cliquer(w->Cmd_ADD);
    EXPECT_TRUE(T::shownMessages().isEmpty()) << T::shownMessages().join('\n').toStdString();
    EXPECT_EQ(w->windowTitle(), "Format d'Import/Export (Création)");
    EXPECT_EQ(w->CTX_NumDef->text(), "1");
    EXPECT_TRUE(w->CTX_NumDef->hasFocus());
    // Add again while entering: refused.
    cliquer(w->Cmd_ADD);
    EXPECT_TRUE(w->enCreation());
    // A click in the grid before the first save is refused.
    QTest::mouseClick(
        w->DBG_Detail->view()->viewport(), Qt::LeftButton, {},
        w->DBG_Detail->view()->visualRect(w->DBG_Detail->view()->model()->index(0, 2)).center());
    QApplication::processEvents();
    EXPECT_TRUE(T::shownMessages().contains("Enregistrer d'abord votre définition par F10"));

    // The number: emptied gives "0"; the type: "S" refused, "i" stored as "I".
    saisir(w->CTX_NumDef, "");
    EXPECT_EQ(w->CTX_NumDef->text(), "0");
    saisir(w->CTX_NumDef, "4");
    saisir(w->CTX_LibDef, "Import essai");
    saisir(w->CTX_TypDef, "S");
    EXPECT_TRUE(T::shownMessages().contains("Valeurs attandues : E (export); I (Import)"));
    EXPECT_EQ(w->CTX_TypDef->text(), "");
    EXPECT_TRUE(w->CTX_TypDef->hasFocus());
    saisir(w->CTX_TypDef, "i");
    EXPECT_EQ(w->CTX_TypDef->text(), "I");

    // A new query name: No empties the name, Yes opens the SQL panel.
    T::queueAnswer(QMessageBox::No);
    saisir(w->CTX_NomReq, "QNOUV");
    EXPECT_EQ(w->CTX_NomReq->text(), "");
    EXPECT_TRUE(w->CTX_NomReq->hasFocus());
    EXPECT_FALSE(w->Nouvelle_Requete);
    T::queueAnswer(QMessageBox::Yes);
    saisir(w->CTX_NomReq, "QNOUV");
    EXPECT_TRUE(w->Nouvelle_Requete);
    EXPECT_TRUE(w->FRM_SQL->isVisible());
    EXPECT_TRUE(w->CTX_SQL->hasFocus());
    // An UPDATE, then two statements, are refused by the test and by the save.
    for (const char *mauvais : {"UPDATE TCLI SET TCLI_RS = 'X'", "SELECT 1 FROM TCLI; DELETE FROM TCLI"}) {
        T::reset();
        w->CTX_SQL->setPlainText(mauvais);
        cliquer(w->Cmd_TestSQL);
        ASSERT_EQ(T::shownMessages().size(), 1);
        EXPECT_TRUE(T::shownMessages().at(0).startsWith("Erreur expression SQL: "));
    }
    // Enter in the file name checks the definition first: the file is missing.
    T::reset();
    w->CTX_NomFASCII->setFocus();
    touche(w->CTX_NomFASCII, Qt::Key_Return);
    EXPECT_TRUE(T::shownMessages().contains("Saisie obligatoire."));
    EXPECT_TRUE(w->CTX_NomFASCII->hasFocus());
    QTest::keyClicks(w->CTX_NomFASCII, "export/IMP.TXT");
    // The save tests the text first: refused, nothing written, the SQL panel shown.
    T::reset();
    w->CTX_SQL->setPlainText("UPDATE TCLI SET TCLI_RS = 'X'");
    w->CTX_NomFASCII->setFocus();
    f10();
    ASSERT_EQ(T::shownMessages().size(), 1);
    EXPECT_TRUE(T::shownMessages().at(0).startsWith("Erreur expression SQL: "));
    EXPECT_TRUE(w->FRM_SQL->isVisible());
    EXPECT_TRUE(w->CTX_SQL->hasFocus());
    EXPECT_FALSE(db::queryNames(base()).contains("QNOUV"));
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX"), 0);
    T::reset();
    w->CTX_SQL->setPlainText("SELECT '1' AS CODLIG, TCLI_Code, TCLI_RS FROM TCLI ORDER BY TCLI_Code");
    w->CTX_NomFASCII->setFocus();
    f10();
    EXPECT_TRUE(T::shownMessages().isEmpty()) << T::shownMessages().join('\n').toStdString();
    EXPECT_EQ(texte("SELECT TIMEX_TypDef FROM TIMEX WHERE TIMEX_NumDef = 4"), "I");
    EXPECT_EQ(texte("SELECT TIMEX_Requete FROM TIMEX WHERE TIMEX_NumDef = 4"), "QNOUV");
    EXPECT_TRUE(db::queryNames(base()).contains("QNOUV"));
    EXPECT_FALSE(w->Nouvelle_Requete);
    EXPECT_EQ(w->windowTitle(), "Format d'Import/Export");
    EXPECT_TRUE(w->DBG_Detail->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(w->DBG_Detail->activeCol(), 2);

    // The fields: a column in lower case, the number filled; Down chains the next row.
    cellule(1, 2, "1");
    cellule(1, 3, "1");
    cellule(1, 4, "tcli_code");
    cellule(1, 6, "8");
    grilleTouche(Qt::Key_Down);
    ASSERT_EQ(w->DBG_Detail->maxRows(), 2);
    EXPECT_EQ(w->DBG_Detail->cellText(2, 2), "1");
    EXPECT_EQ(w->DBG_Detail->cellText(2, 3), "9");
    // The counter in capitals: "C", 5, "00000".
    cellule(2, 4, "$CPT");
    grilleTouche(Qt::Key_Right);
    EXPECT_EQ(w->DBG_Detail->cellText(2, 5), "C");
    EXPECT_EQ(w->DBG_Detail->cellText(2, 6), "5");
    EXPECT_EQ(w->DBG_Detail->cellText(2, 7), "00000");
    // Enter on the last column of the last row adds a row: a constant gives "C" and its length.
    w->DBG_Detail->setActiveCell(2, 7);
    grilleTouche(Qt::Key_Return);
    ASSERT_EQ(w->DBG_Detail->maxRows(), 3);
    EXPECT_EQ(w->DBG_Detail->cellText(3, 3), "14");
    cellule(3, 4, "\"FIN\"");
    grilleTouche(Qt::Key_Right);
    EXPECT_EQ(w->DBG_Detail->cellText(3, 5), "C");
    EXPECT_EQ(w->DBG_Detail->cellText(3, 6), "3");
    // An unknown field is refused: beep, the field list shown, the cell kept.
    grilleTouche(Qt::Key_Down);
    ASSERT_EQ(w->DBG_Detail->maxRows(), 4);
    cellule(4, 4, "TCLI_Inconnu");
    grilleTouche(Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(w->DBG_Detail->activeCol(), 4);
    EXPECT_TRUE(w->FRM_Champs->isVisible());
    // Picked from the field list by Enter: the name as the list spells it, its type and size.
    w->DBG_Champs->setActiveCell(3, 1);
    touche(w->DBG_Champs->view(), Qt::Key_Return);
    EXPECT_FALSE(w->FRM_Champs->isVisible());
    EXPECT_EQ(w->DBG_Detail->cellText(4, 4), "TCLI_RS");
    EXPECT_EQ(w->DBG_Detail->cellText(4, 5), "C");
    // F4 in the field column shows the list; Escape goes back to the grid.
    w->DBG_Detail->setActiveCell(4, 4);
    grilleTouche(Qt::Key_F4);
    EXPECT_TRUE(w->FRM_Champs->isVisible());
    touche(w->DBG_Champs->view(), Qt::Key_Escape);
    EXPECT_FALSE(w->FRM_Champs->isVisible());
    w->DBG_Detail->setActiveCell(4, 2);
    grilleTouche(Qt::Key_Up);
    EXPECT_EQ(champs(4), (QStringList{"1|1|tcli_code||8|", "1|9|$CPT|C|5|00000", "1|14|\"FIN\"|C|3|",
                                      QString("1|17|TCLI_RS|C|%1|").arg(w->DBG_Champs->cellText(3, 3))}));

    // A row selected by its header, then Delete (confirmed) removes it; Insert inserts a row above.
    T::queueAnswer(QMessageBox::Yes);
    w->DBG_Detail->selectBlock(3, 0, 3, 7);
    grilleTouche(Qt::Key_Delete);
    EXPECT_EQ(champs(4).size(), 3);
    w->DBG_Detail->selectBlock(2, 0, 2, 7);
    w->DBG_Detail->setActiveCell(2, 1);
    grilleTouche(Qt::Key_Insert);
    EXPECT_EQ(w->DBG_Detail->maxRows(), 4);
    EXPECT_TRUE(w->DBG_Detail->isNewRow(2));
    // Left empty, the inserted row goes.
    w->DBG_Detail->setActiveCell(2, 2);
    grilleTouche(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w->DBG_Detail->maxRows(), 3);
    EXPECT_EQ(champs(4).size(), 3);
}

TEST_P(Ftimex, SaveIsOneTransactionAndRewritesTheSharedQuery)
{
    deuxDefinitions();
    ouvrir();
    w->Positionner(3);
    ASSERT_EQ(w->CTX_NumDef->text(), "3");
    // A query name in another case is the stored query, shown as stored.
    saisir(w->CTX_NomReq, "qclients");
    EXPECT_EQ(w->CTX_NomReq->text(), "QCLIENTS");
    EXPECT_TRUE(T::shownMessages().isEmpty());

    // A number another definition has: the record refused after the query's text, both as before.
    const QString nouveau = "SELECT '1' AS CODLIG, TCLI_Code, TCLI_RS, TCLI_CODP FROM TCLI";
    w->CTX_SQL->setPlainText(nouveau);
    saisir(w->CTX_NumDef, "7");
    w->CTX_NumDef->setFocus();
    f10();
    EXPECT_EQ(T::shownMessages().size(), 1);
    EXPECT_EQ(db::querySql(base(), "QCLIENTS"), kSqlClients);
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX"), 2);
    EXPECT_EQ(texte("SELECT TIMEX_LibDef FROM TIMEX WHERE TIMEX_NumDef = 7"), "Autres clients");

    // Another number: the record, its fields and the query's text land together; the other
    // definition reading the query sees the new text.
    T::reset();
    saisir(w->CTX_NumDef, "5");
    saisir(w->CTX_LibDef, "Clients 5");
    cliquer(w->Cmd_Update);
    EXPECT_TRUE(T::shownMessages().isEmpty()) << T::shownMessages().join('\n').toStdString();
    EXPECT_EQ(db::querySql(base(), "QCLIENTS"), nouveau);
    EXPECT_EQ(texte("SELECT TIMEX_LibDef FROM TIMEX WHERE TIMEX_NumDef = 5"), "Clients 5");
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX WHERE TIMEX_NumDef = 3"), 0);
    EXPECT_EQ(champs(5).size(), 2);
    EXPECT_EQ(w->CTX_NumDef->text(), "5");
    EXPECT_TRUE(w->CTX_NumDef->hasFocus());
    // The field list follows the new text.
    EXPECT_EQ(w->DBG_Champs->maxRows(), 4);

    // Cancel gives the record back as stored.
    saisir(w->CTX_LibDef, "Abandonné");
    cliquer(w->Cmd_Annul);
    EXPECT_EQ(w->CTX_LibDef->text(), "Clients 5");
    EXPECT_EQ(texte("SELECT TIMEX_LibDef FROM TIMEX WHERE TIMEX_NumDef = 5"), "Clients 5");

    // The engine on the current number, by the hidden button.
    const QString fichier = exchange::Chemin_Definition("export/C.TXT");
    ASSERT_FALSE(fichier.isEmpty());
    QDir().mkpath(QFileInfo(fichier).path());
    QFile::remove(fichier);
    w->EMD_Execute->click();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(fichier))
        << fichier.toStdString() << T::shownMessages().join('\n').toStdString();
}

TEST_P(Ftimex, DeleteTakesTheFieldsAndLeavesTheQuery)
{
    deuxDefinitions();
    ouvrir();
    w->Positionner(3);
    T::queueAnswer(QMessageBox::No);
    cliquer(w->Cmd_Delete);
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX"), 2);
    EXPECT_TRUE(w->CTX_NumDef->hasFocus());
    T::queueAnswer(QMessageBox::Yes);
    cliquer(w->Cmd_Delete);
    EXPECT_TRUE(T::shownMessages().contains("Confirmer la suppression"));
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX WHERE TIMEX_NumDef = 3"), 0);
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX_DETAIL WHERE TIMEX_DETAIL_NumDef = 3"), 0);
    EXPECT_TRUE(db::queryNames(base()).contains("QCLIENTS"));
    // The last one was deleted: on the one before it.
    EXPECT_EQ(w->CTX_NumDef->text(), "7");
    // A new definition given that number shows no field of the old one.
    cliquer(w->Cmd_ADD);
    EXPECT_EQ(w->CTX_NumDef->text(), "8");
    cliquer(w->Cmd_Delete); // refused while entering
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX"), 1);
    cliquer(w->Cmd_Annul);
    EXPECT_FALSE(w->enCreation());
    EXPECT_EQ(w->CTX_NumDef->text(), "7");
}

TEST_P(Ftimex, ReadOnlyProfileStoresNothing)
{
    deuxDefinitions();
    // The band's item marked read-only, as the profile's menu rights mark it at the login.
    auto band = std::make_unique<core::MENUVSKR>();
    band->menuItem("M_TIMEX")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    ouvrir();
    EXPECT_EQ(w->Niveau_Acces, 1);
    w->Positionner(3);
    w->CTX_SQL->setPlainText("SELECT '1' AS CODLIG FROM TCLI");
    saisir(w->CTX_LibDef, "Lecture");
    w->CTX_LibDef->setFocus();
    f10();
    cliquer(w->Cmd_Update);
    T::queueAnswer(QMessageBox::Yes);
    cliquer(w->Cmd_Delete);
    cliquer(w->Cmd_ADD);
    EXPECT_EQ(db::querySql(base(), "QCLIENTS"), kSqlClients);
    EXPECT_EQ(texte("SELECT TIMEX_LibDef FROM TIMEX WHERE TIMEX_NumDef = 3"), "Clients");
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX"), 2);
    EXPECT_EQ(nombre("SELECT COUNT(*) FROM TIMEX_DETAIL"), 3);
    EXPECT_TRUE(w->DBG_Detail->isReadOnly());
    EXPECT_TRUE(w->windowTitle().contains("(Lecture seule)"));
    delete w.data();
}

TEST_P(Ftimex, MenuItemOpensTheWindow)
{
    exchange::installExchangeServices();
    ASSERT_TRUE(core::services().menuActions.contains("M_TIMEX"));
    core::services().menuActions.value("M_TIMEX")();
    QApplication::processEvents();
    FTIMEX *ouverte = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FTIMEX *>(t); f && f->isVisible())
            ouverte = f;
    ASSERT_NE(ouverte, nullptr);
    EXPECT_TRUE(ouverte->isModal());
    w = ouverte;
    cliquer(ouverte->Cmd_Quitter);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ftimex, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         moteur);

// On the demo's own definitions: a field added to the customer definition in the window is in
// every line of the file the engine writes next.
TEST(FtimexDemo, AFieldAddedShowsInTheNextFile)
{
    AppliFamily fam(db::Engine::SQLite);
    ctx().Profil_Courant = QStringLiteral("*");
    T::reset();
    FTIMEX w;
    w.Form_Load();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Positionner(1);
    ASSERT_EQ(w.CTX_NomReq->text(), "QEXP_CLIENTS");
    forms::BoundGrid *g = w.DBG_Detail;
    const int avant = g->maxRows();
    ASSERT_GT(avant, 0);
    const QString pos = QString::number(g->cellText(avant, 3).toInt() + 1);
    g->setFocus();
    g->setActiveCell(avant, 2);
    QTest::keyClick(g->view(), Qt::Key_Down);
    ASSERT_EQ(g->maxRows(), avant + 1);
    g->setActiveCell(avant + 1, 3);
    g->typeCellText(avant + 1, 3, pos);
    g->setActiveCell(avant + 1, 4);
    g->typeCellText(avant + 1, 4, "\"FIN\"");
    QTest::keyClick(g->view(), Qt::Key_Right);
    QTest::keyClick(g->view(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_TRUE(T::shownMessages().isEmpty()) << T::shownMessages().join('\n').toStdString();
    const QString fichier = exchange::Chemin_Definition("export\\CLIENTS.TXT");
    ASSERT_FALSE(fichier.isEmpty());
    QDir().mkpath(QFileInfo(fichier).path());
    QFile::remove(fichier);
    w.EMD_Execute->click();
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << T::shownMessages().join('\n').toStdString();
    const QList<QByteArray> lignes = f.readAll().split('\n');
    int corps = 0;
    for (const QByteArray &l : lignes.mid(1)) // after the header
        if (!l.trimmed().isEmpty()) {
            ++corps;
            EXPECT_TRUE(l.trimmed().endsWith(";FIN")) << l.toStdString();
        }
    EXPECT_GT(corps, 0);
}
