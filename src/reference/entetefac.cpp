#include "reference/entetefac.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/boundwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace reference {

using office::Obj_Word;
using office::texteChamp;
using office::WordObject;

namespace {

// A control of the form by its name, letters in any case.
QWidget *controle(QWidget *form, const QString &name)
{
    if (!form)
        return nullptr;
    if (form->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return form;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// The text of a text box as the form shows it; a control the form lacks is an error.
QString texte(QWidget *form, const QString &name)
{
    QWidget *w = controle(form, name);
    if (!w)
        throw core::AppError(730, QStringLiteral("Le contrôle '%1' est introuvable").arg(name));
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return w->property("text").toString();
}

bool estNul(QWidget *form, const QString &name)
{
    QWidget *w = controle(form, name);
    if (!w)
        throw core::AppError(730, QStringLiteral("Le contrôle '%1' est introuvable").arg(name));
    if (auto *box = qobject_cast<forms::TextBox *>(w))
        return box->isNull();
    return false;
}

// Selects the bookmark when the document has it, then types the value over it (not marked
// again).
bool remplir(WordObject &xDOC, const QString &bookmark, const QString &value)
{
    if (!Obj_Word().W_Existe_Signet(xDOC, bookmark))
        return false;
    Obj_Word().W_Insertion(xDOC, value);
    return true;
}

QString libellePays(db::Recordset &pays, const QString &code, bool *found)
{
    *found = pays.findFirst(QStringLiteral("TPAYS_CODE = ?"), {code});
    return *found ? pays.text(QStringLiteral("TPAYS_LIBELLE")) : code;
}

// The invoices table of the run, open once; it goes with the run's context, and is opened again
// when the own database has been replaced.
struct TfacHolder {
    std::unique_ptr<db::Recordset> rs;
    const db::Database *database = nullptr;
};

TfacHolder &tfac()
{
    TfacHolder &holder = core::ctx().state<TfacHolder>();
    if (holder.database != core::ctx().Db_Appli.get()) {
        holder.rs.reset();
        holder.database = core::ctx().Db_Appli.get();
    }
    return holder;
}

} // namespace

void Tel_Contact(db::Recordset &Xcli, const QString &XContact, QString &phone, QString &fax)
{
    phone = texteChamp(Xcli.value(QStringLiteral("TCLI_TEL")));
    fax = texteChamp(Xcli.value(QStringLiteral("TCLI_FAX")));
    if (XContact.isEmpty())
        return;
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TCLI_CONTACT_NOM, TCLI_CONTACT_Tel, TCLI_CONTACT_Fax FROM TCLI_CONTACT "
                       "WHERE TCLI_CONTACT_CODCLI = ? AND TCLI_CONTACT_NOM = ? ORDER BY TCLI_CONTACT_Num"),
        {Xcli.value(QStringLiteral("TCLI_Code")), XContact}, db::OpenMode::ReadOnly);
    // The name compares exactly; the database compares texts without regard to case.
    while (!rs->eof() && rs->text(QStringLiteral("TCLI_CONTACT_NOM")) != XContact)
        rs->moveNext();
    if (rs->eof())
        return;
    if (!rs->text(QStringLiteral("TCLI_CONTACT_Tel")).trimmed().isEmpty())
        phone = rs->text(QStringLiteral("TCLI_CONTACT_Tel"));
    if (!rs->text(QStringLiteral("TCLI_CONTACT_Fax")).trimmed().isEmpty())
        fax = rs->text(QStringLiteral("TCLI_CONTACT_Fax"));
}

void Compo_adresse(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr, const QString &XContact,
                   QWidget *, const QString &Xsufx)
{
    office::GWORD &w = Obj_Word();
    auto pays = core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TPAYS"), {},
                                                    db::OpenMode::ReadOnly);
    auto champ = [&](const char *name) -> QString {
        return texteChamp(Xcli.value(QString::fromLatin1(name)));
    };
    auto adr = [&](int n, const QString &tail = {}) -> QString {
        return QStringLiteral("ADR%1").arg(n) + tail + Xsufx;
    };

    // Invoicing block: the lines that are not blank, numbered without gaps.
    remplir(xDOC, QStringLiteral("RSFACT") + Xsufx, champ("TCLI_RSFact"));
    int n = 1;
    for (const char *field : {"TCLI_ADRFACT1", "TCLI_ADRFACT2", "TCLI_ADRFACT3"}) {
        if (champ(field).trimmed().isEmpty())
            continue;
        remplir(xDOC, adr(n), champ(field));
        ++n;
    }
    if (remplir(xDOC, adr(n), champ("TCLI_CODPFACT") + QStringLiteral("   ") + champ("TCLI_VILLEFACT")))
        ++n;
    if (!champ("TCLI_PAYSFACT").trimmed().isEmpty() && w.W_Existe_Signet(xDOC, adr(n))) {
        bool found = false;
        w.W_Insertion(xDOC, libellePays(*pays, champ("TCLI_PAYSFACT"), &found));
    }

    if (!XContact.trimmed().isEmpty())
        remplir(xDOC, QStringLiteral("CONTACT") + Xsufx, XContact);
    if (w.W_Existe_Signet(xDOC, QStringLiteral("TEL1") + Xsufx)) {
        QString phone, fax;
        Tel_Contact(Xcli, XContact, phone, fax);
        w.W_Insertion(xDOC, phone);
    }
    if (!champ("TCLI_TEL").trimmed().isEmpty())
        remplir(xDOC, QStringLiteral("TEL") + Xsufx, champ("TCLI_TEL"));

    // The delivered customer, when another one.
    db::Bookmark invoiced;
    if (!XCodCliLivr.isEmpty()) {
        invoiced = Xcli.bookmark();
        if (!Xcli.seek(QStringLiteral("="), {XCodCliLivr}))
            Xcli.setBookmark(invoiced);
    }
    remplir(xDOC, QStringLiteral("RS") + Xsufx, champ("TCLI_RS"));
    n = 1;
    for (const char *field : {"TCLI_ADR1", "TCLI_ADR2", "TCLI_Adr3"}) {
        if (champ(field).trimmed().isEmpty() || !w.W_Existe_Signet(xDOC, adr(n, QStringLiteral("LIVR"))))
            continue;
        w.W_Insertion(xDOC, QString(champ(field) + QLatin1Char(' ')));
        ++n;
    }
    if (remplir(xDOC, adr(n, QStringLiteral("LIVR")),
                champ("TCLI_CODP") + QStringLiteral("   ") + champ("TCLI_VILLE") + QLatin1Char(' ')))
        ++n;
    if (!champ("TCLI_Pays").trimmed().isEmpty() && w.W_Existe_Signet(xDOC, adr(n, QStringLiteral("LIVR")))) {
        bool found = false;
        const QString label = libellePays(*pays, champ("TCLI_Pays"), &found);
        w.W_Insertion(xDOC, found ? label : QString(label + QLatin1Char(' ')));
    }
    if (!XCodCliLivr.isEmpty())
        Xcli.setBookmark(invoiced);

    // Free fields: a Null one leaves the template's text.
    for (const char *name : {"1", "2"}) {
        const QString bookmark = QStringLiteral("E_CLIUSER") + QLatin1String(name) + Xsufx;
        const QVariant value = Xcli.value(QStringLiteral("TCLI_USER") + QLatin1String(name));
        if (w.W_Existe_Signet(xDOC, bookmark) && !value.isNull())
            w.W_Insertion(xDOC, texteChamp(value));
    }
    remplir(xDOC, QStringLiteral("E_TVAINTRA") + Xsufx, champ("TCLI_TVAINTRA"));
}

void compo_entete_fac(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                      const QString &XContact, QWidget *Xform, const QString &Xsufx)
{
    office::GWORD &w = Obj_Word();
    QString numAff;
    try {
        Compo_adresse(xDOC, Xcli, XCodCliLivr, XContact, Xform, Xsufx);

        auto porte = [&](const char *name) { return controle(Xform, QString::fromLatin1(name)) != nullptr; };
        const bool hasNumaff = porte("CTX_FAC_NUMAFF"), hasDatCrea = porte("CTX_AFFDATCREA"),
                   hasNumCmdCli = porte("CTX_FAC_NUMCMDCLI"), hasDatCmdCli = porte("CTX_DATCMDCLI"),
                   hasNumBL = porte("CTX_NUMBL"), hasModexp = porte("CTX_MODEXP"),
                   hasTransp = porte("CTX_TRANSP"), hasTypeFact = porte("CTX_TYPEFACT");
        auto signet = [&](const char *name) -> QString { return QString::fromLatin1(name) + Xsufx; };

        if (w.W_Existe_Signet(xDOC, signet("NUMFACT")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_FAC_NumFact")));
        if (w.W_Existe_Signet(xDOC, signet("DATFACT")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_FAC_DatFact")));
        remplir(xDOC, signet("CODCLI"), texteChamp(Xcli.value(QStringLiteral("TCLI_Code"))));
        if (hasNumaff && w.W_Existe_Signet(xDOC, signet("NUMAFF"))) {
            const QString job = texte(Xform, QStringLiteral("CTX_FAC_Numaff"));
            if (job != QLatin1String("*")) {
                w.W_Insertion(xDOC, job);
                numAff = job;
            }
        }
        if (hasDatCrea && w.W_Existe_Signet(xDOC, signet("DATCREA")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_AFFDATCREA")));
        if (hasNumCmdCli && !estNul(Xform, QStringLiteral("CTX_FAC_NumCmdCli")) &&
            w.W_Existe_Signet(xDOC, signet("NUMCDECLI")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_FAC_NumCmdCli")));
        if (hasDatCmdCli && !estNul(Xform, QStringLiteral("CTX_DatCmdCli")) &&
            w.W_Existe_Signet(xDOC, signet("DATCMDECLI")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_DatCmdCli")));
        if (hasNumBL && w.W_Existe_Signet(xDOC, signet("NUMBL")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_NumBL")));
        if (hasNumBL && w.W_Existe_Signet(xDOC, signet("DATBL")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_DatBL")));
        if (hasTypeFact && w.W_Existe_Signet(xDOC, signet("TITREDOC")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_TypeFact")) == QLatin1String("F")
                                    ? QStringLiteral("FACTURE")
                                    : QStringLiteral("AVOIR"));
        if (hasModexp && w.W_Existe_Signet(xDOC, signet("E_MODEXP")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_Modexp")));
        if (hasTransp && w.W_Existe_Signet(xDOC, signet("E_TRANSP")))
            w.W_Insertion(xDOC, texte(Xform, QStringLiteral("CTX_Transp")));
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. APPLI/compo_entete_fac"), office::erreurCourante()));
        return;
    }

    // The names without suffix are the same bookmarks in both passes, and a value typed at an
    // empty bookmark leaves it where it was: the first page's pass, which always runs, fills them
    // once (typed by each pass, the value showed twice on an invoice of two pages).
    if (Xsufx.isEmpty())
        return;
    // From here a failing step is passed over without a message; the run log keeps it.
    const auto passe = [] { core::logTrap(office::erreurCourante()); };
    if (!numAff.isEmpty()) {
        try {
            auto job = core::ctx().Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
            job->setIndex(QStringLiteral("PrimaryKey"));
            if (!job->seek(QStringLiteral("="), {numAff}))
                return;
            try {
                remplir(xDOC, QStringLiteral("E_STYPTRAV"),
                        texteChamp(job->value(QStringLiteral("TAFF_STYPTRAV"))));
            } catch (...) {
                passe();
            }
            try {
                remplir(xDOC, QStringLiteral("E_CAL"), texteChamp(job->value(QStringLiteral("TAFF_Cal"))));
            } catch (...) {
                passe();
            }
        } catch (...) {
            passe();
        }
        return;
    }
    try {
        // A form without the sales representative's box leaves "E_CAL" empty.
        if (w.W_Existe_Signet(xDOC, QStringLiteral("E_CAL"))) {
            QString cal;
            if (controle(Xform, QStringLiteral("CTX_FAC_CAL")))
                cal = texte(Xform, QStringLiteral("CTX_FAC_CAL"));
            w.W_Insertion(xDOC, cal);
        }
    } catch (...) {
        passe();
    }
}

void Trait_entete_fac(WordObject &xDOC, db::Recordset &Xcli, const QString &XCodCliLivr,
                      const QString &XContact, QWidget *Xform, const RemplissageEntete &remplirEntete,
                      bool toutesLesPages)
{
    office::GWORD &w = Obj_Word();
    const int pages = toutesLesPages ? 0 : w.W_SelInfo(xDOC, 4).toInt();
    w.W_DebutDocument(xDOC);
    if (!w.W_AffichageEntete(xDOC))
        w.W_AffichageEntete(xDOC, true);
    remplirEntete(xDOC, Xcli, XCodCliLivr, XContact, Xform, QStringLiteral("_P1"));
    if (toutesLesPages || pages > 1) {
        if (!toutesLesPages)
            w.W_AffichageEntetePiedPgSuiv(xDOC);
        remplirEntete(xDOC, Xcli, XCodCliLivr, XContact, Xform, QString());
    }
    w.W_AffichageEntete(xDOC, false);
    w.W_FinDocument(xDOC);
    w.W_AffichagePiedPage(xDOC);
    w.W_CarDroite(xDOC, 20, 1);
    w.W_EditionCouper(xDOC);
    w.W_AffichagePiedPage(xDOC);
    w.W_DebutDocument(xDOC);
}

bool ouvre_fac()
{
    try {
        TfacHolder &h = tfac();
        if (h.rs)
            return true;
        h.rs = core::ctx().Db_Appli->openTable(QStringLiteral("TFAC"), db::OpenMode::ReadOnly);
        if (!h.rs) {
            desktop::msgBox(core::TRAD(QStringLiteral("Le fichier des factures n'a pu être ouvert")));
            return false;
        }
        h.rs->setIndex(QStringLiteral("PrimaryKey"));
        return true;
    } catch (...) {
        tfac().rs.reset();
        core::showTrap(
            core::trapText(QStringLiteral("Proc. APPLI/ouvre_fac (TFAC)"), core::currentErrorInfo()));
        return false;
    }
}

db::Recordset *Rs_TFAC()
{
    return tfac().rs.get();
}

} // namespace reference
