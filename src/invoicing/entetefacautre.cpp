#include "invoicing/entetefacautre.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/recordset.h"
#include "forms/widgets.h"
#include "reference/entetefac.h"

#include <QLineEdit>
#include <QWidget>
#include <functional>

namespace invoicing {

using office::Obj_Word;
using office::texteChamp;
using office::WordObject;

namespace {

// Types the value over the bookmark when the document has it.
bool remplir(WordObject &xDOC, const QString &bookmark, const QString &value)
{
    if (!Obj_Word().W_Existe_Signet(xDOC, bookmark))
        return false;
    Obj_Word().W_Insertion(xDOC, value);
    return true;
}

// Runs one step of the address fill; a failure is shown and the fill goes on.
template <typename F> void etapeAdresse(F &&step)
{
    try {
        step();
    } catch (...) {
        core::showTrap(QStringLiteral("Compo adresse: ") + office::erreurCourante().description);
    }
}

// Runs one step of the header fill; a failure is shown and the fill goes on.
template <typename F> void etapeEntete(F &&step)
{
    try {
        step();
    } catch (...) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FFACGEN/Compo_entete_fac_AutreQueCli"),
                                      office::erreurCourante()));
    }
}

// The text a control of the form shows; `found` false when the form lacks it.
QString texteControle(QWidget *form, const QString &name, bool *found)
{
    QObject *control = forms::findControl(form, name);
    *found = control != nullptr;
    if (!control)
        return {};
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return control->property("text").toString();
}

} // namespace

void Compo_adresse_AutreQueCli(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                               const QString &XContact, QWidget *, const QString &Xsufx,
                               const db::Recordset &facture, const db::Recordset *affaire)
{
    office::GWORD &w = Obj_Word();
    auto client = [&](const char *name) -> QString {
        return texteChamp(Xcli.value(QString::fromLatin1(name)));
    };
    auto fac = [&](const char *name) -> QString {
        return texteChamp(facture.value(QString::fromLatin1(name)));
    };
    auto adr = [&Xsufx](int n) -> QString { return QStringLiteral("ADR%1").arg(n) + Xsufx; };
    auto adrLivr = [&Xsufx](int n) -> QString { return QStringLiteral("ADR%1LIVR").arg(n) + Xsufx; };

    // The countries, for this fill. When they cannot be read, a country line shows its code.
    std::unique_ptr<db::Recordset> pays;
    etapeAdresse([&] {
        pays = core::ctx().Db_Appli->openRecordset(
            QStringLiteral("SELECT TPAYS_CODE, TPAYS_LIBELLE FROM TPAYS"), {}, db::OpenMode::ReadOnly);
    });
    auto libellePays = [&](const QString &code, bool *found) -> QString {
        *found = pays && pays->findFirst(QStringLiteral("TPAYS_CODE = ?"), {code});
        return *found ? pays->text(QStringLiteral("TPAYS_LIBELLE")) : code;
    };

    // The invoice's own billing name and block: a blank line takes no number, a line
    // whose bookmark is missing takes its number all the same.
    etapeAdresse([&] { remplir(xDOC, QStringLiteral("RSFACT") + Xsufx, fac("TFAC_RSFact")); });
    int n = 1;
    for (const char *field : {"TFAC_ADRFact1", "TFAC_ADRFact2", "TFAC_ADRFact3"}) {
        etapeAdresse([&] {
            const QString line = fac(field);
            if (line.trimmed().isEmpty())
                return;
            remplir(xDOC, adr(n), line);
            ++n;
        });
    }
    etapeAdresse([&] {
        if (remplir(xDOC, adr(n), fac("TFAC_CODPFact") + QStringLiteral("  ") + fac("TFAC_VilleFact")))
            ++n;
    });
    etapeAdresse([&] {
        const QString code = client("TCLI_PAYSFACT");
        if (!code.trimmed().isEmpty() && w.W_Existe_Signet(xDOC, adr(n))) {
            bool found = false;
            w.W_Insertion(xDOC, libellePays(code, &found));
        }
    });

    // Contact and phones.
    etapeAdresse([&] {
        if (!XContact.trimmed().isEmpty())
            remplir(xDOC, QStringLiteral("CONTACT") + Xsufx, XContact);
    });
    etapeAdresse([&] {
        QString phone, fax;
        reference::Tel_Contact(Xcli, XContact, phone, fax);
        remplir(xDOC, QStringLiteral("TEL1") + Xsufx, phone);
    });
    etapeAdresse([&] {
        if (!client("TCLI_TEL").trimmed().isEmpty())
            remplir(xDOC, QStringLiteral("TEL") + Xsufx, client("TCLI_TEL"));
    });

    // The job's customer for the delivery block, when another one; an unknown code leaves the
    // invoiced customer there.
    db::Bookmark invoiced;
    bool moved = false;
    if (!XCodCliLivr.isEmpty()) {
        etapeAdresse([&] {
            invoiced = Xcli.bookmark();
            moved = true;
            if (!Xcli.seek(QStringLiteral("="), {XCodCliLivr}))
                Xcli.setBookmark(invoiced);
        });
    }

    // The delivery block: the billing name, then the customer's main address.
    etapeAdresse([&] { remplir(xDOC, QStringLiteral("RS") + Xsufx, fac("TFAC_RSFact")); });
    n = 1;
    for (const char *field : {"TCLI_ADR1", "TCLI_ADR2", "TCLI_Adr3"}) {
        etapeAdresse([&] {
            const QString line = client(field);
            if (line.trimmed().isEmpty() || !w.W_Existe_Signet(xDOC, adrLivr(n)))
                return;
            w.W_Insertion(xDOC, QString(line + QLatin1Char(' ')));
            ++n;
        });
    }
    etapeAdresse([&] {
        if (remplir(xDOC, adrLivr(n),
                    client("TCLI_CODP") + QStringLiteral("   ") + client("TCLI_VILLE") + QLatin1Char(' ')))
            ++n;
    });
    etapeAdresse([&] {
        const QString code = client("TCLI_Pays");
        if (!code.trimmed().isEmpty() && w.W_Existe_Signet(xDOC, adrLivr(n))) {
            bool found = false;
            const QString label = libellePays(code, &found);
            w.W_Insertion(xDOC, found ? label : QString(label + QLatin1Char(' ')));
        }
    });

    // Back on the invoiced customer.
    if (moved)
        etapeAdresse([&] { Xcli.setBookmark(invoiced); });

    // Free fields (a Null one leaves the template's text) and the VAT number.
    for (const char *name : {"1", "2"}) {
        etapeAdresse([&] {
            const QVariant value = Xcli.value(QStringLiteral("TCLI_USER") + QLatin1String(name));
            if (!value.isNull())
                remplir(xDOC, QStringLiteral("E_CLIUSER") + QLatin1String(name) + Xsufx, texteChamp(value));
        });
    }
    etapeAdresse([&] { remplir(xDOC, QStringLiteral("E_TVAINTRA") + Xsufx, client("TCLI_TVAINTRA")); });

    // The job's work type and sales representative, without suffix: the same bookmarks in both
    // passes, filled once by the first page's, which always runs (a value typed at an empty
    // bookmark leaves it where it was, so a second typing showed it twice).
    if (!Xsufx.isEmpty() && affaire && !affaire->eof() && !affaire->bof()) {
        etapeAdresse([&] {
            remplir(xDOC, QStringLiteral("E_STYPTRAV"),
                    texteChamp(affaire->value(QStringLiteral("TAFF_STYPTRAV"))));
        });
        etapeAdresse([&] {
            remplir(xDOC, QStringLiteral("E_CAL"), texteChamp(affaire->value(QStringLiteral("TAFF_Cal"))));
        });
    }
}

void Compo_entete_fac_AutreQueCli(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                                  const QString &XContact, QWidget *Xform, const QString &Xsufx,
                                  const db::Recordset &facture, const db::Recordset *affaire)
{
    etapeEntete([&] {
        Compo_adresse_AutreQueCli(xDOC, Xcli, XCodCliLivr, XContact, Xform, Xsufx, facture, affaire);
    });
    // A bookmark whose control the form lacks keeps the template's text.
    auto depuis = [&](const char *bookmark, const char *control, bool skipStar = false) {
        etapeEntete([&] {
            bool found = false;
            const QString text = texteControle(Xform, QString::fromLatin1(control), &found);
            if (!found || (skipStar && text == QLatin1String("*")))
                return;
            remplir(xDOC, QString::fromLatin1(bookmark) + Xsufx, text);
        });
    };
    depuis("NUMFACT", "CTX_FAC_NumFact");
    depuis("DATFACT", "CTX_FAC_DatFact");
    etapeEntete([&] {
        remplir(xDOC, QStringLiteral("CODCLI") + Xsufx, texteChamp(Xcli.value(QStringLiteral("TCLI_CODE"))));
    });
    depuis("NUMAFF", "CTX_FAC_Numaff", true);
    depuis("DATCREA", "CTX_AFFDATCREA");
    depuis("NUMCDECLI", "CTX_FAC_NumCmdCli");
}

void Trait_entete_fac_AutreQueCli(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                                  const QString &XContact, QWidget *Xform, const db::Recordset &facture,
                                  const db::Recordset *affaire)
{
    reference::Trait_entete_fac(
        xDOC, Xcli, XCodCliLivr, XContact, Xform,
        [&facture, affaire](WordObject &doc, db::Recordset &cli, const QString &livre, const QString &contact,
                            QWidget *form, const QString &sufx) {
            Compo_entete_fac_AutreQueCli(doc, cli, livre, contact, form, sufx, facture, affaire);
        });
}

} // namespace invoicing
