// The office chain of a custom job walked as an office walks it: the program started as it starts
// (its wiring, the start-up, the login, the menu band) on a family of its own under a real X
// display, each window opened from the band's item or the button that opens it, its buttons
// pressed and its fields typed as the user does, each step checked in the databases against the
// figures of the table below before the next one starts. Once on SQLite, once with the module
// databases on the PostgreSQL test server.
#include "chainfamily.h"
#include "modal.h"
#include "testsupport.h"
#include "wiring.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "customers/fclivsk.h"
#include "desktop/runlog.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "word/libreoffice.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

using core::ctx;

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// What a window, a display or a program the chain needs lacks: a failure under CI, a skip
// elsewhere.
#define REQUIRE_CHAIN(available, what)                                                                      \
    do {                                                                                                   \
        if (!(available)) {                                                                                \
            if (testsupport::inCi())                                                                       \
                FAIL() << what << " is missing under CI";                                                  \
            GTEST_SKIP() << what << " is missing (scripts/install-deps.sh installs it)";                   \
        }                                                                                                  \
    } while (0)

const QString kClient = QStringLiteral("TRANSOUEST");
const QString kMailFact = QStringLiteral("factures@transouest.example");

class Chain : public ::testing::Test
{
protected:
    // One figure the chain checks after its step: what it is, the value expected (as the
    // databases or the window give it, amounts to the cent), the hand computation it comes from,
    // and how it is read.
    struct Chiffre {
        int etape;
        const char *quoi;
        QString attendu;
        const char *calcul;
        std::function<QString()> lire;
    };

    void TearDown() override
    {
        fermerFenetres();
        m_band.reset();
        core::setContext(nullptr);
        core::resetReglages();
        desktop::RunLog::setFolder(QString());
        forms::testing::reset();
        m_family.reset();
    }

    void parcourir(db::Engine engine);

    // The run as `make run` starts it: its working folder, its log, the wiring, the band's load
    // (start-up and login) and the band shown.
    void demarrer(db::Engine engine)
    {
        m_family = std::make_unique<chain::ChainFamily>(engine);
        ASSERT_TRUE(m_family->made());
        desktop::RunLog::setFolder(m_family->root());
        auto c = std::make_unique<core::Context>();
        c->Rep_Courant = m_family->work();
        core::setContext(std::move(c));
        core::resetReglages();
        qputenv("VOLSKAR_PROFIL", chain::kProfil.toUtf8());
        qputenv("VOLSKAR_MDP", chain::kMotDePasse.toUtf8());
        app::installServices();
        m_band = std::make_unique<core::MENUVSKR>();
        ASSERT_TRUE(m_band->load()) << journal().toStdString();
        m_band->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_band.get()));
        EXPECT_EQ(ctx().Profil_Courant, chain::kProfil);
        EXPECT_EQ(messages(), QStringList());
    }

    QString journal() const
    {
        QFile log(desktop::RunLog::filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }

    // Opens the band's item as a click does and returns the window it brought up.
    template <typename T> T *ouvrir(const char *item, const char *fenetre)
    {
        QAction *action = m_band->menuItem(QString::fromLatin1(item));
        if (!action || !action->isEnabled()) {
            ADD_FAILURE() << item << " is not an enabled item of the band";
            return nullptr;
        }
        action->trigger();
        return attendre<T>(fenetre);
    }

    template <typename T> T *attendre(const char *fenetre)
    {
        T *found = nullptr;
        for (int i = 0; i < 200 && !found; ++i) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String(fenetre))
                    found = qobject_cast<T *>(w);
            if (!found)
                QTest::qWait(10);
        }
        if (!found) {
            ADD_FAILURE() << fenetre << " did not come up";
            return nullptr;
        }
        found->activateWindow();
        if (!QTest::qWaitForWindowActive(found))
            ADD_FAILURE() << fenetre << " did not become active";
        return found;
    }

    // Closes every window but the band, as the user does with each one's close box.
    void fermerFenetres()
    {
        if (!m_band)
            return;
        for (QWidget *w : m_band->autresFenetres()) {
            w->close();
            if (!w->testAttribute(Qt::WA_DeleteOnClose))
                w->deleteLater();
        }
        QApplication::processEvents();
    }

    // A button pressed with the mouse: a disabled one is a failure, not a silent no-op.
    static void presser(QPushButton *button)
    {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // What the user types into a field: the focus put there, the text replaced.
    static void taper(QLineEdit *field, const QString &text)
    {
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // A choice of a list box, by its text, as the user makes it with the mouse.
    static void choisir(QComboBox *combo, const QString &text)
    {
        ASSERT_TRUE(combo);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " is not a choice of " << combo->objectName().toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    // A tab chosen with the mouse on its tab bar.
    static void onglet(QTabWidget *tabs, int index)
    {
        ASSERT_TRUE(tabs);
        QTabBar *bar = tabs->findChild<QTabBar *>();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabs->objectName().toStdString();
    }

    QString lu(int module, const QString &sql, const QVariantList &params = {}) const
    {
        const QVariant v = m_family->scalar(module, sql, params);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QString montant(int module, const QString &sql, const QVariantList &params = {}) const
    {
        return QString::number(m_family->scalar(module, sql, params).toDouble(), 'f', 2);
    }

    // The figures of the chain, in the order of its steps.
    std::vector<Chiffre> table();
    void verifier(int etape)
    {
        for (const Chiffre &c : table()) {
            if (c.etape != etape)
                continue;
            EXPECT_EQ(c.lire(), c.attendu) << "step " << c.etape << ", " << c.quoi << ": " << c.calcul;
        }
    }

    void etapeClient();

    std::unique_ptr<chain::ChainFamily> m_family;
    std::unique_ptr<core::MENUVSKR> m_band;
};

std::vector<Chain::Chiffre> Chain::table()
{
    return {
        {1, "customers in the file", "1", "the family starts with none; FCLIVSK adds one",
         [this] { return lu(2, "SELECT COUNT(*) FROM TCLI"); }},
        {1, "the customer's name", "Transports de l'Ouest", "typed in CTX_CLI_RS",
         [this] { return lu(2, "SELECT TCLI_RS FROM TCLI WHERE TCLI_Code = ?", {kClient}); }},
        {1, "its invoicing address", kMailFact, "typed in CTX_CLI_EMAILFACT",
         [this] { return lu(2, "SELECT TCLI_EMAILFACT FROM TCLI WHERE TCLI_Code = ?", {kClient}); }},
        {1, "its payment terms", "30N", "\"30 jours net\" chosen: code 30N, 30 days, not end of month",
         [this] { return lu(2, "SELECT TCLI_CondPaie FROM TCLI WHERE TCLI_Code = ?", {kClient}); }},
        {1, "its payment mode", "VIR", "\"Virement\" chosen",
         [this] { return lu(2, "SELECT TCLI_ModPaie FROM TCLI WHERE TCLI_Code = ?", {kClient}); }},
        {1, "its validation", "1", "CHK_CLI_Valide ticked",
         [this] {
             return QString::number(
                 m_family->scalar(2, "SELECT TCLI_Valide FROM TCLI WHERE TCLI_Code = ?", {kClient}).toBool());
         }},
    };
}

// The customer: the window from M_SAICLI, a new record, the entry, the save through the record
// checks, the window closed.
void Chain::etapeClient()
{
    auto *w = ouvrir<customers::FCLIVSK>("M_SAICLI", "FCLIVSK");
    ASSERT_TRUE(w);
    // An empty file opens on a new record already; the Add button starts one all the same.
    if (w->Cmd_ADD->isEnabled())
        presser(w->Cmd_ADD);
    taper(w->CTX_CLI_Code, kClient);
    taper(w->CTX_CLI_RS, "Transports de l'Ouest");
    taper(w->CTX_CLI_Adr1, "4 quai des Chalutiers");
    taper(w->CTX_CLI_CodP, "56100");
    taper(w->CTX_CLI_Ville, "Lorient");
    choisir(w->BXC_Categ, "Transporteurs");
    choisir(w->BXC_Fiabilite, "Bon payeur");
    taper(w->CTX_CLI_EMAILFACT, kMailFact);
    choisir(w->BXC_CondPaie, "30 jours net");
    // A validated customer: ticked (a new record starts greyed), with the invoicing address,
    // the payment mode and the bank a validated file asks for.
    for (int i = 0; i < 3 && w->CHK_CLI_Valide->value() != 1; ++i)
        QTest::mouseClick(w->CHK_CLI_Valide, Qt::LeftButton);
    ASSERT_EQ(w->CHK_CLI_Valide->value(), 1);
    choisir(w->BXC_ModPaie, "Virement");
    taper(w->CTX_CLI_Banque, "Banque de Bretagne");
    onglet(w->SST_Adresse, 1);
    taper(w->CTX_CLI_AdrFact1, "4 quai des Chalutiers");
    taper(w->CTX_CLI_CodPFact, "56100");
    taper(w->CTX_CLI_VilleFact, "Lorient");
    presser(w->Cmd_Update);
    EXPECT_EQ(messages(), QStringList());
    fermerFenetres();
    verifier(1);
}

void Chain::parcourir(db::Engine engine)
{
    REQUIRE_CHAIN(qEnvironmentVariableIsEmpty("VOLSKAR_SANS_XVFB") &&
                      QGuiApplication::platformName() == QLatin1String("xcb"),
                  "An X display (Xvfb, xvfb-run and xauth)");
    REQUIRE_CHAIN(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    demarrer(engine);
    if (HasFatalFailure())
        return;
    etapeClient();
}

TEST_F(Chain, SQLite)
{
    parcourir(db::Engine::SQLite);
}

TEST_F(Chain, PostgreSQL)
{
    REQUIRE_PG();
    parcourir(db::Engine::PostgreSQL);
}

} // namespace
