// The article look-up and the code-composition window driven offscreen on a demo family: the
// checks of each part type, a family of fixed parts, OK, Cancel, Escape and the code handed back.
#include "modal.h"
#include "appli.h"

#include "core/context.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "reference/articles.h"
#include "reference/fcompart.h"
#include "stock/ouvrestock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using core::ctx;
using reference::FCOMPART;

namespace {

using testsupport::whenModal;

// The demo family with more families of its own: numbers without decimals, fixed parts only,
// and a family whose code definition was never entered.
struct Composition {
    AppliFamily fam;
    std::unique_ptr<FCOMPART> w;

    Composition()
    {
        forms::testing::reset();
        const char *rows[] = {
            "INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('NUM', 'Numérotés')",
            "INSERT INTO TFAM_DETAIL VALUES ('NUM', 1, 'N', 5, 0, 'Numéro')",
            "INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('FIX', 'Fixes')",
            "INSERT INTO TFAM_DETAIL VALUES ('FIX', 1, 'K', 2, 0, ' AB ')",
            "INSERT INTO TFAM_DETAIL VALUES ('FIX', 2, 'K', 3, 0, '-12')",
            "INSERT INTO TFAM (TFAM_CODE, TFAM_LIBELLE) VALUES ('VIDE', 'Sans définition')",
        };
        for (const char *sql : rows)
            fam.exec("LURIMBAS.db", sql);
        stock::installStockServices();
    }
    ~Composition()
    {
        w.reset();
        forms::testing::reset();
    }
    void open(const QString &famille)
    {
        ctx().Appel_CodArt = famille;
        w = std::make_unique<FCOMPART>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
    }
    // Types a part and Enter, the focus put in its box first.
    void type(int slot, const QString &text)
    {
        forms::TextBox *box = w->CTX_ARG(slot);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents(); // the Tab the window sends to move on
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
};

} // namespace

TEST(CompositionRules, PartChecks)
{
    const struct {
        const char *type;
        int longueur, decimales;
        const char *typed;
        const char *value;   // accepted: the box's value
        const char *message; // refused: the message
    } cases[] = {
        {"N", 4, 1, "12.5", "12.5", nullptr},
        {"N", 4, 1, "7.", "07.0", nullptr},
        {"N", 4, 1, "7", "07.0", nullptr}, // a whole number gets its point and decimals
        {"N", 4, 2, " 5 ", "5.00", nullptr},
        {"N", 4, 1, "3.25", nullptr, "Maximum 1 décimales"},
        {"N", 4, 1, "123", nullptr, "Longueur limitée à 4 (chiffres ou .)"},
        {"N", 5, 0, "42", "00042", nullptr},
        {"N", 5, 0, "4.2", nullptr, "Un nombre entier est attendu"},
        {"N", 5, 0, "4a", nullptr, "Champ numérique (chiffres ou .)"},
        {"N", 3, 0, "1234", nullptr, "Longueur limitée à 3 (chiffres ou .)"},
        {"N", 3, 0, "-12", nullptr, "Champ numérique (chiffres ou .)"},
        {"C", 3, 0, "AB", nullptr, "Longueur obligatoire : 3 caractères"},
        {"C", 3, 0, "ABCD", nullptr, "Longueur obligatoire : 3 caractères"},
        {"C", 3, 0, " ABC ", " ABC ", nullptr},
        {"X", 2, 0, "libre", "libre", nullptr},
    };
    for (const auto &c : cases) {
        const reference::ControlePartie r =
            reference::controlePartie(c.type, c.longueur, c.decimales, c.typed);
        const std::string what = std::string(c.type) + " " + std::to_string(c.longueur) + "/" +
                                 std::to_string(c.decimales) + " '" + c.typed + "'";
        EXPECT_EQ(r.accepte, c.message == nullptr) << what;
        if (c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << what;
        } else {
            EXPECT_EQ(r.valeur, QString::fromUtf8(c.value)) << what;
        }
    }
}

TEST(CompositionWindow, PartsCheckedAndComposed)
{
    Composition t;
    t.open("CF");
    FCOMPART &w = *t.w;
    EXPECT_EQ(w.windowTitle(), "Composition du code article");
    EXPECT_EQ(w.CTX_CODFAM->text(), "CF");
    EXPECT_EQ(w.CTX_ARG(0)->text(), "-");
    EXPECT_TRUE(w.CTX_ARG(0)->isReadOnly());
    EXPECT_EQ(w.CTX_ARG(0)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.CTL_ARG(1)->text(), "Modèle");
    EXPECT_EQ(w.CTL_ARG(2)->text(), "Longueur (m)");
    EXPECT_TRUE(w.partieUtilisee(2));
    EXPECT_FALSE(w.partieUtilisee(3));
    EXPECT_EQ(w.CTX_TYPE(2)->text(), "N");
    EXPECT_TRUE(w.CTX_SUITE_CODE->text().isEmpty()); // parts are still to be typed

    t.type(1, "AB");
    EXPECT_EQ(t.messages(), QStringList{"Longueur obligatoire : 3 caractères"});
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_ARG(1));
    t.type(1, "ABC");
    EXPECT_TRUE(t.messages().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.CTX_ARG(2)); // on to the next part
    t.type(2, "3.25");
    EXPECT_EQ(t.messages(), QStringList{"Maximum 1 décimales"});
    t.type(2, "7");
    EXPECT_EQ(w.CTX_ARG(2)->text(), "07.0");
    EXPECT_EQ(w.CTX_SUITE_CODE->text(), "-ABC07.0");

    w.Cmd_OK->click();
    EXPECT_EQ(ctx().Appel_CodArt, "CF-ABC07.0");
    EXPECT_FALSE(w.isVisible());
}

TEST(CompositionWindow, CancelEmptiesTheTypedParts)
{
    Composition t;
    t.open("CF");
    t.type(1, "XYZ");
    t.type(2, "12.5");
    EXPECT_EQ(t.w->CTX_SUITE_CODE->text(), "-XYZ12.5");
    t.w->Cmd_Annuler->click();
    EXPECT_TRUE(t.w->isVisible());
    EXPECT_EQ(t.w->CTX_ARG(0)->text(), "-");
    EXPECT_TRUE(t.w->CTX_ARG(1)->text().isEmpty());
    EXPECT_TRUE(t.w->CTX_ARG(2)->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), t.w->CTX_ARG(1));
}

TEST(CompositionWindow, EscapeAndCloseKeepTheFamilyCode)
{
    for (bool escape : {true, false}) {
        Composition t;
        t.open("CF");
        t.type(1, "ABC");
        if (escape)
            QTest::keyClick(t.w->CTX_ARG(2), Qt::Key_Escape);
        else
            t.w->Cmd_Fermer->click();
        EXPECT_FALSE(t.w->isVisible()) << escape;
        EXPECT_EQ(ctx().Appel_CodArt, "CF") << escape;
    }
}

TEST(CompositionWindow, FixedPartsAndMissingDefinitions)
{
    {
        Composition t;
        t.open("FIX");
        EXPECT_EQ(t.w->CTX_SUITE_CODE->text(), "AB-12"); // composed at once, blanks trimmed
        t.w->Cmd_OK->click();
        EXPECT_EQ(ctx().Appel_CodArt, "FIXAB-12");
    }
    {
        Composition t;
        t.open("VIDE");
        EXPECT_EQ(t.messages(),
                  QStringList{"La définition du code article n'a pas été saisie pour la famille VIDE"});
        EXPECT_TRUE(t.w->CTX_CODFAM->text().isEmpty());
        EXPECT_FALSE(t.w->partieUtilisee(0));
    }
    {
        Composition t;
        t.open("NUM");
        t.type(0, "4.2");
        EXPECT_EQ(t.messages(), QStringList{"Un nombre entier est attendu"});
        t.type(0, "42");
        t.w->Cmd_OK->setFocus();
        EXPECT_EQ(t.w->CTX_SUITE_CODE->text(), "00042");
    }
}

TEST(ArticleLookup, TypedCodes)
{
    Composition t;
    ASSERT_TRUE(reference::stockOuvert());
    const struct {
        const char *code;
        bool found;
        const char *current; // where Rs_TARTI stands afterwards
    } cases[] = {
        {"CAIS-ALU", true, "CAIS-ALU"},
        {"cais-alu", false, "CAIS-ALU"}, // case counts; the list opens on the article
        {"CAIS", false, "CAIS-ALU"},
        {"ZZZ", false, "VIS-M8"}, // beyond every code: the last article
        {"", false, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reference::Cherche_Article(c.code), c.found) << c.code;
        if (c.current) {
            EXPECT_EQ(ctx().Rs_TARTI->text("TARTI_CODART"), c.current) << c.code;
        }
        EXPECT_TRUE(ctx().Appel_CodArt.isEmpty()) << c.code;
    }

    // A family code: the window composes the code, the caller finds it in Appel_CodArt.
    whenModal<FCOMPART>([](FCOMPART *w) {
        w->CTX_ARG(1)->setText("FRI");
        w->CTX_ARG(2)->setText("12.5");
        w->compo_suite_code();
        w->Cmd_OK->click();
    });
    EXPECT_FALSE(reference::Cherche_Article("CF"));
    EXPECT_EQ(ctx().Appel_CodArt, "CF-FRI12.5");

    // Without the stock module every code goes.
    ctx().Rep_Stock.clear();
    EXPECT_TRUE(reference::Cherche_Article("N'IMPORTE"));
    EXPECT_TRUE(reference::Cherche_Article(""));
}
