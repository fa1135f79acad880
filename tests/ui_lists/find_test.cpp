// The find dialog FCHERCHE over real lists: the three modes, Suivant to the end, typed values.
#include "listfixture.h"

#include "forms/recordcontrol.h"
#include "ui/fchercher.h"
#include "ui/listops.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Opens the find dialog on a column and runs `act` in it.
void find(FLISTE &list, int col, std::function<void(ui::FCHERCHE *)> act)
{
    list.DBG_LISTE->setActiveCell(1, col);
    auto seen = onDialog<ui::FCHERCHE>(act);
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeChercher, list.DBG_LISTE, list.DBD_LISTE));
    EXPECT_TRUE(*seen) << "no find dialog";
}

// Clicks the action button until nothing more is found; the jobs found, in order.
QStringList allHits(ui::FCHERCHE *d, FLISTE &list, int limit = 20)
{
    QStringList hits;
    for (int i = 0; i < limit; ++i) {
        d->Cmd_GoCherche->click();
        if (d->Cmd_GoCherche->text() != "Suivant")
            break;
        hits.append(list.current("TAFF_Numaff").toString());
    }
    return hits;
}

} // namespace

// A NUL character in the find text is a bad criterion: said, nothing searched.
TEST_F(ListsTest, FindRefusesANulCharacter)
{
    auto list = jobList();
    find(*list, 5, [&](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText(QString("L'AT") + QChar(0) + "x");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(d->Cmd_GoCherche->text(), "Rechercher");
        d->Cmd_FinCherche->click();
    });
    EXPECT_EQ(fam->takeMessages(),
              QStringList{"Recherche (ERR. 13): Critère incorrect : le texte contient un caractère nul"});
}

TEST_F(ListsTest, FindInEachModeWithSuivantToTheEnd)
{
    auto list = jobList();
    struct Mode {
        int option;
        QString value;
        QStringList hits;
    };
    const QList<Mode> modes = {
        {1, "l'at", {"A00500", "A01000", "A02000", "A02500", "A03000"}},
        {0, "L'ATELIER 2500", {"A02500"}},
        {0, "L'AT", {}},
        {2, "atelier 1", {"A01000"}},
        {2, "50%", {"A01234"}},
        {1, "DUP", {}},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.value.toStdString());
        find(*list, 5, [&](ui::FCHERCHE *d) {
            EXPECT_EQ(d->windowTitle(), "Recherche sur [Opération]");
            EXPECT_TRUE(d->FND3_OPTRECH[0]->isChecked());
            d->FND3_OPTRECH[m.option]->setChecked(true);
            d->CTX3_CHERCHE->setText(m.value);
            EXPECT_EQ(allHits(d, *list), m.hits);
            EXPECT_EQ(d->Cmd_GoCherche->text(), "Rechercher");
            EXPECT_TRUE(d->isVisible());
            // The next click starts over from the first row.
            if (!m.hits.isEmpty()) {
                d->Cmd_GoCherche->click();
                EXPECT_EQ(list->current("TAFF_Numaff").toString(), m.hits.first());
            }
            d->Cmd_FinCherche->click();
        });
        EXPECT_EQ(fam->takeMessages().count("Elément non trouvé. Fin de la recherche."), 1);
        if (!m.hits.isEmpty()) { // the grid follows the record found
            EXPECT_EQ(list->DBG_LISTE->activeRow(), list->DBD_LISTE->absolutePosition() + 1);
        }
    }
    // The list itself is left as it was.
    EXPECT_EQ(list->rows(), kJobs);
}

// Texts holding accents and characters outside the BMP are found in every mode.
TEST_F(ListsTest, FindTextsWithAccentsAndEmoji)
{
    database->execute("UPDATE TAFF SET TAFF_LibOpe = ? WHERE TAFF_Numaff = ?",
                      {QString("Vélo 🚲 cargo"), QString("A00700")});
    auto list = jobList();
    const struct {
        int option;
        QString value;
        QStringList hits;
    } modes[] = {
        {2, "🚲", {"A00700"}},
        {1, "vélo 🚲", {"A00700"}},
        {0, "VÉLO 🚲 CARGO", {"A00700"}},
        {2, "🚗", {}},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.value.toStdString());
        find(*list, 5, [&](ui::FCHERCHE *d) {
            d->FND3_OPTRECH[m.option]->setChecked(true);
            d->CTX3_CHERCHE->setText(m.value);
            EXPECT_EQ(allHits(d, *list), m.hits);
            d->Cmd_FinCherche->click();
        });
        EXPECT_EQ(fam->takeMessages().count("Elément non trouvé. Fin de la recherche."), 1);
    }
}

TEST_F(ListsTest, FindRestartsOnAChangedValueNotOnAChangedOption)
{
    auto list = jobList();
    find(*list, 5, [&](ui::FCHERCHE *d) {
        d->FND3_OPTRECH[1]->setChecked(true);
        d->CTX3_CHERCHE->setText("L'ATELIER");
        d->Cmd_GoCherche->click();
        d->Cmd_GoCherche->click();
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A01000");
        d->FND3_OPTRECH[2]->setChecked(true); // onward still
        d->Cmd_GoCherche->click();
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A02000");
        d->CTX3_CHERCHE->setText("L'ATELIER 5"); // from the first row again
        EXPECT_EQ(d->Cmd_GoCherche->text(), "Rechercher");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00500");
    });
    EXPECT_TRUE(fam->takeMessages().isEmpty());
}

TEST_F(ListsTest, FindDatesNumbersAndCheckBoxes)
{
    auto list = jobList();
    find(*list, 4, [&](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText("15/1/28");
        EXPECT_TRUE(d->validerValeur());
        EXPECT_EQ(d->CTX3_CHERCHE->text(), "15/01/2028");
        EXPECT_EQ(allHits(d, *list), (QStringList{"A00014", "A01414", "A02814"}));
        d->CTX3_CHERCHE->setText("32/13/2028");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(d->Cmd_GoCherche->text(), "Rechercher");
    });
    EXPECT_EQ(fam->takeMessages(),
              (QStringList{"Elément non trouvé. Fin de la recherche.", "Saisie d'une date attendue."}));

    find(*list, 6, [&](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText("oui");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(d->CTX3_CHERCHE->text(), "OUI");
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00003");
        d->CTX3_CHERCHE->setText("bof"); // neither yes nor no: nothing searched, nothing said
        d->Cmd_GoCherche->click();
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00003");
        d->CTX3_CHERCHE->setText("NON");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(list->current("TAFF_Numaff").toString(), "A00001");
    });
    EXPECT_TRUE(fam->takeMessages().isEmpty());

    auto payments = paymentList();
    payments->DBG_LISTE->setActiveCell(1, 4);
    find(*payments, 4, [&](ui::FCHERCHE *d) {
        d->CTX3_CHERCHE->setText("13,5");
        d->Cmd_GoCherche->click();
        EXPECT_EQ(payments->current("TAFF_ACPTE_Num").toInt(), 9);
        d->CTX3_CHERCHE->clear();
        d->Cmd_GoCherche->click(); // an empty value searches nothing
        EXPECT_EQ(payments->current("TAFF_ACPTE_Num").toInt(), 9);
        EXPECT_TRUE(d->validerValeur()); // left empty, the value is 0
        EXPECT_EQ(d->CTX3_CHERCHE->text(), "0");
        d->Cmd_GoCherche->click();
        d->CTX3_CHERCHE->setText("beaucoup");
        EXPECT_FALSE(d->validerValeur());
    });
    EXPECT_EQ(fam->takeMessages(), (QStringList{"Elément non trouvé. Fin de la recherche.",
                                                "Saisie d'une valeur numérique attendue."}));
}

TEST_F(ListsTest, FindCriteriaBindTheTypedValue)
{
    struct Case {
        forms::CellType type;
        int option;
        QString value;
        QString text;
        QVariantList params;
    };
    const QList<Case> cases = {
        {forms::CellType::Edit, 0, "L'ATELIER", "F = ?", {"L'ATELIER"}},
        {forms::CellType::Edit, 1, "DUP", "F LIKE ?", {"DUP*"}},
        {forms::CellType::Number, 2, "5*[?", "F LIKE ?", {"*5[*][[][?]*"}},
        {forms::CellType::Float, 2, "12,5", "F = ?", {12.5}},
        {forms::CellType::CheckBox, 0, "vrai", "F = True", {}},
        {forms::CellType::Date, 1, "01/02/2030", "F = ?", {QDateTime(QDate(2030, 2, 1), QTime(0, 0))}},
    };
    for (const Case &c : cases) {
        const auto criterion = ui::Critere_Recherche(c.type, c.option, "F", c.value);
        ASSERT_TRUE(criterion.has_value());
        EXPECT_EQ(criterion->texte, c.text);
        EXPECT_EQ(criterion->parametres, c.params);
    }
    EXPECT_FALSE(ui::Critere_Recherche(forms::CellType::CheckBox, 0, "F", "bof").has_value());
}
