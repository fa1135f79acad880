#include "reference/codetables.h"

#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QWidget>
#include <utility>

namespace reference {

using core::ctx;

namespace {

db::Database &appli()
{
    db::Database *d = ctx().Db_Appli.get();
    if (!d || !d->isOpen())
        throw db::DbError(db::ErrCannotOpen, QStringLiteral("La base de l'application n'est pas ouverte."));
    return *d;
}

// Sizes the arrays to a single empty element and says the table is empty.
void emptyTable(std::initializer_list<QStringList *> arrays, const char *message)
{
    for (QStringList *a : arrays)
        *a = QStringList{QString()};
    forms::messageBox(core::TRAD(QString::fromUtf8(message)));
}

// Loads a code and a label array from a table-type record set in key order.
void loadTable(const QString &table, const QString &codeField, const QString &labelField, QStringList &codes,
               QStringList &labels, const char *emptyMessage)
{
    auto rs = appli().openTable(table, db::OpenMode::ReadOnly);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    const int n = rs->recordCount();
    if (n == 0) {
        emptyTable({&codes, &labels}, emptyMessage);
        return;
    }
    QStringList c, l;
    c.reserve(n + 1);
    l.reserve(n + 1);
    rs->moveFirst();
    for (int i = 0; i < n && !rs->eof(); ++i) {
        c.append(rs->text(codeField));
        l.append(rs->text(labelField));
        rs->moveNext();
    }
    c.append(QString());
    l.append(QString());
    codes = c;
    labels = l;
}

struct FixedEntry {
    const char *code;
    const char *label;
};

void fillFixed(QStringList &codes, QStringList &labels, std::initializer_list<FixedEntry> entries)
{
    codes.clear();
    labels.clear();
    for (const FixedEntry &e : entries) {
        codes.append(QString::fromUtf8(e.code));
        labels.append(core::TRAD(QString::fromUtf8(e.label)));
    }
    codes.append(QString());
    labels.append(QString());
}

} // namespace

void init_tables()
{
    core::Context &c = ctx();
    fillFixed(c.Tab_ModeRegl_Code, c.Tab_ModeRegl_Lib,
              {{"CHQ", "Chèque"},
               {"VIR", "Virement"},
               {"ESP", "Espèce"},
               {"CBL", "Carte Bleue"},
               {"TRT", "Traite"},
               {"BAO", "Billet à ordre"},
               {"MAN", "Mandat"},
               {"DOC", "Crédit documentaire"},
               {"LCR", "LCR Magnétique"},
               {"DIV", "Spécifique"},
               {"VIA", "Virement admin."},
               {"CRE", "Contre rembours."},
               {"PRE", "Prélèvement"}});
    fillFixed(c.Tab_ModeFact_Code, c.Tab_ModeFact_Lib, {{"F", "Par facture"}, {"R", "Sur relevé"}});
    fillFixed(c.Tab_NatureAff_Code, c.Tab_NatureAff_Lib,
              {{"N", "Normal"},
               {"A", "Réglé par assurance"},
               {"G", "Sous garantie (SAV)"},
               {"C", "Cession interne"}});
    init_tetat();
    init_tcat();
    init_tcdp();
    init_tfia();
    init_timp();
    init_ttva();
    init_ttyp();
    init_tcal();
}

void init_tetat()
{
    loadTable(QStringLiteral("TETAT"), QStringLiteral("TETAT_CODE"), QStringLiteral("TETAT_Libelle"),
              ctx().Tab_TETAT_CODE, ctx().Tab_TETAT_Libelle, "Table des états affaires vide.");
}

void init_tcat()
{
    loadTable(QStringLiteral("TCAT"), QStringLiteral("TCAT_CODE"), QStringLiteral("TCAT_Libelle"),
              ctx().Tab_TCAT_CODE, ctx().Tab_TCAT_Libelle, "Table de catégories de client vide.");
}

void init_tcdp()
{
    loadTable(QStringLiteral("TCDP"), QStringLiteral("TCDP_CODE"), QStringLiteral("TCDP_Libelle"),
              ctx().Tab_TCDP_CODE, ctx().Tab_TCDP_libelle, "Table de conditions de paiement vide.");
}

void init_tfia()
{
    loadTable(QStringLiteral("TFIA"), QStringLiteral("TFIA_Code"), QStringLiteral("TFIA_libelle"),
              ctx().Tab_TFIA_Code, ctx().Tab_TFIA_libelle, "Table des côtes de fiabilité vide.");
}

void init_ttyp()
{
    loadTable(QStringLiteral("TTYP"), QStringLiteral("TTYP_Code"), QStringLiteral("TTYP_LIBELLE"),
              ctx().Tab_TTYP_Code, ctx().Tab_TTYP_LIBELLE, "Table des types de travaux vide.");
}

void init_tcal()
{
    loadTable(QStringLiteral("TCAL"), QStringLiteral("TCAL_CODE"), QStringLiteral("TCAL_NOM"),
              ctx().Tab_TCAL_CODE, ctx().Tab_TCAL_NOM, "Table des commerciaux vide.");
}

void init_timp()
{
    core::Context &c = ctx();
    auto rs = appli().openRecordset(QStringLiteral("SELECT * FROM TIMP ORDER BY TIMP_CODE"), {},
                                    db::OpenMode::ReadOnly);
    QStringList codes, labels;
    QVector<bool> detailed;
    while (!rs->eof()) {
        codes.append(rs->text(QStringLiteral("TIMP_CODE")));
        labels.append(rs->text(QStringLiteral("TIMP_libelle")));
        detailed.append(rs->toBool(QStringLiteral("TIMP_Detaille")));
        rs->moveNext();
    }
    if (codes.isEmpty()) {
        c.Tab_TIMP_Detaille = QVector<bool>{false};
        emptyTable({&c.Tab_TIMP_Code, &c.Tab_TIMP_libelle}, "Table des imputations vide.");
        return;
    }
    codes.append(QString());
    labels.append(QString());
    detailed.append(false);
    c.Tab_TIMP_Code = codes;
    c.Tab_TIMP_libelle = labels;
    c.Tab_TIMP_Detaille = detailed;
}

void init_ttva()
{
    core::Context &c = ctx();
    auto rs = appli().openTable(QStringLiteral("TTVA"), db::OpenMode::ReadOnly);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    const int n = rs->recordCount();
    if (n == 0) {
        c.Tab_TTVA_Taux = QVector<float>{0.0f};
        emptyTable({&c.Tab_TTVA_Code}, "Table de code de TVA vide.");
        return;
    }
    QStringList codes;
    QVector<float> rates;
    rs->moveFirst();
    for (int i = 0; i < n && !rs->eof(); ++i) {
        codes.append(rs->text(QStringLiteral("TTVA_Code")));
        rates.append(float(rs->toDouble(QStringLiteral("TTVA_Taux")))); // Null reads as 0
        rs->moveNext();
    }
    codes.append(QString());
    rates.append(0.0f);
    c.Tab_TTVA_Code = codes;
    c.Tab_TTVA_Taux = rates;
}

void init_combo(QComboBox *combo, const QStringList &labels)
{
    try {
        if (!combo)
            throw core::AppError(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
        // An empty combo (a window's first fill) has nothing to clear.
        if (combo->count() > 0)
            combo->clear();
        if (labels.isEmpty())
            throw core::AppError(9, QStringLiteral("L'indice n'appartient pas à la sélection"));
        // The labels but the array's spare last entry, in one insertion.
        combo->addItems(labels.mid(0, labels.size() - 1));
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. APPLI/init_combo"), core::currentErrorInfo()));
    }
}

void Select_Combo(QComboBox *combo, const QString &code, const QStringList &codes)
{
    if (!code.isEmpty()) {
        for (int i = 0; i < codes.size() - 1; ++i) {
            if (codes.at(i) == code) {
                combo->setCurrentIndex(i);
                return;
            }
        }
    }
    // The empty text, or a code the array lacks: nothing is selected, so that no other
    // record's item stays on screen to be written into this one.
    combo->setCurrentIndex(-1);
}

namespace {
// The position of a code in its array, the spare last element excepted; -1 when absent.
qsizetype positionCode(const QString &code, const QStringList &codes)
{
    for (qsizetype i = 0; i + 1 < codes.size(); ++i)
        if (codes.at(i) == code)
            return i;
    return -1;
}
} // namespace

QString Libelle_Code(const QString &code, const QStringList &codes, const QStringList &libelles)
{
    const qsizetype i = positionCode(code, codes);
    return i >= 0 ? libelles.value(i) : QString();
}

double Taux_Code(const QString &code, const QStringList &codes, const QVector<float> &taux)
{
    const qsizetype i = positionCode(code, codes);
    if (i < 0 || i >= taux.size())
        return 0;
    // The rate as the table shows it (19.6, not the float's 19.6000004).
    return QString::number(taux.at(i)).toDouble();
}

namespace {

template <typename T> T *control(QWidget *form, const char *name)
{
    T *w = form ? form->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!w)
        throw core::AppError(
            438,
            QStringLiteral("Cet objet ne gère pas cette propriété ou méthode : %1").arg(QLatin1String(name)));
    return w;
}

QString chosenColumn(const forms::MultiColumnCombo *combo, int column)
{
    const int row = combo->listIndex();
    return row >= 0 ? combo->columnText(row, column) : QString();
}

// One level of the statistics cascade: `parent` gives the code above, `child` lists the codes of
// `table` fed from `source`.
void refreshStat(QWidget *form, qint16 mode, const char *parentName, const char *childName,
                 const char *sourceName, const QString &table)
{
    auto *parent = control<forms::MultiColumnCombo>(form, parentName);
    auto *child = control<forms::MultiColumnCombo>(form, childName);
    auto *source = control<forms::RecordControl>(form, sourceName);
    const bool changed = child->dataChanged();
    const QString code = table + QStringLiteral("_CODE");
    const QString pere = table + QStringLiteral("_PERE");

    const QString shown = child->currentText();
    const QString p = chosenColumn(child, 2);
    const QString c1 = chosenColumn(parent, 0);
    if (p == QLatin1String("*") || !c1.isEmpty()) {
        QString k;
        if (!child->currentText().isEmpty()) {
            k = QStringLiteral("#######"); // matches no code
            if (child->listIndex() >= 0)
                k = chosenColumn(child, 0);
        }
        if (mode == 1)
            source->setRecordSource(
                QStringLiteral("SELECT * FROM %1 WHERE %2 = ? OR %2 = '*'")
                    .arg(db::checkedName(table), db::checkedName(pere)),
                {c1});
        else
            source->setRecordSource(QStringLiteral("SELECT * FROM %1").arg(db::checkedName(table)));
        source->refresh();
        child->clearRows();
        if (db::Recordset *rs = source->recordset())
            child->fill(*rs, {code, table + QStringLiteral("_LIBELLE"), pere});
        int found = -1;
        if (!k.isEmpty()) {
            for (int row = 0; row < child->rowCount(); ++row)
                if (child->columnText(row, 0).compare(k, Qt::CaseInsensitive) == 0) {
                    found = row;
                    break;
                }
        }
        child->setListIndex(found);
        if (found < 0 && !k.isEmpty() && child->isEditable())
            child->setEditText(shown); // no row for it: the combo keeps its text
    } else {
        child->setListIndex(-1);
        if (child->isEditable())
            child->setEditText(QString());
    }
    child->setDataChanged(changed);
}

} // namespace

void refresh_stat2(QWidget *form, qint16 mode)
{
    refreshStat(form, mode, "DBC_Stat1", "DBC_Stat2", "DBD_Stat2", QStringLiteral("TSTAT2"));
}

void refresh_stat3(QWidget *form, qint16 mode)
{
    refreshStat(form, mode, "DBC_Stat2", "DBC_Stat3", "DBD_Stat3", QStringLiteral("TSTAT3"));
}

void vider_stat_fille(forms::MultiColumnCombo *combo)
{
    const int row = combo->listIndex();
    if (row < 0 || combo->columnText(row, 2) == QLatin1String("*"))
        return;
    combo->setListIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void remplir_stat(forms::MultiColumnCombo *combo, forms::RecordControl *source, const QString &table, bool pere)
{
    source->refresh();
    combo->clearRows();
    QStringList fields = {table + QStringLiteral("_CODE"), table + QStringLiteral("_LIBELLE")};
    if (pere)
        fields << table + QStringLiteral("_PERE");
    if (db::Recordset *rs = source->recordset())
        combo->fill(*rs, fields);
}

void ListesStats::lire(const forms::RecordControl *fiche)
{
    if (!m_aLire)
        return;
    m_aLire = false;
    for (int n = 0; n < 3; ++n) {
        forms::MultiColumnCombo *combo = m_combos[n];
        const QSignalBlocker silence(combo);
        remplir_stat(combo, m_sources[n], QStringLiteral("TSTAT%1").arg(n + 1), n > 0);
        if (fiche && fiche->hasRecord() && fiche->editMode() == db::EditMode::None)
            combo->load(fiche->value(combo->dataField()), db::FieldType::Text);
        combo->setDataChanged(false);
    }
}

// --- Code combos filled when first needed

namespace {
class Veilleur : public QObject
{
public:
    Veilleur(QWidget *control, std::function<void()> f)
        : QObject(control)
        , m_f(std::move(f))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn)
            m_f();
        return false;
    }

private:
    std::function<void()> m_f;
};
} // namespace

void auBesoin(QWidget *control, std::function<void()> f)
{
    new Veilleur(control, std::move(f));
}

CombosAuBesoin::CombosAuBesoin(QObject *parent, const QList<QComboBox *> &combos,
                               std::function<void()> remplir, std::function<void(QComboBox *)> selectionner)
    : QObject(parent)
    , m_remplir(std::move(remplir))
    , m_selectionner(std::move(selectionner))
{
    for (QComboBox *box : combos)
        auBesoin(box, [groupe = QPointer<CombosAuBesoin>(this)] {
            if (groupe)
                groupe->remplirSiBesoin();
        });
}

void CombosAuBesoin::aRemplir()
{
    m_aRemplir = true;
    m_enAttente.clear();
}

void CombosAuBesoin::remplirSiBesoin()
{
    if (!std::exchange(m_aRemplir, false))
        return;
    m_remplir();
    for (QComboBox *box : std::exchange(m_enAttente, {}))
        m_selectionner(box);
}

void CombosAuBesoin::selectionner(QComboBox *combo, bool chargement)
{
    if (m_aRemplir && chargement) {
        m_enAttente.insert(combo);
        return;
    }
    remplirSiBesoin();
    m_selectionner(combo);
}

// --- ComboCode

ComboCode::ComboCode(QComboBox *combo, forms::TextBox *code, Array codes, Array labels)
    : QObject(combo)
    , m_combo(combo)
    , m_code(code)
    , m_codes(codes)
    , m_labels(labels)
{
    combo->installEventFilter(this);
    connect(combo, &QComboBox::activated, this, [this] { m_userChanged = true; });
    connect(code, &QLineEdit::textChanged, this, [this] {
        // A record shown (or a code set by the form) selects its item; the combo's own write
        // back does not come round again.
        if (m_writing)
            return;
        if (m_auBesoin)
            m_auBesoin->selectionner(m_combo, m_code->loading());
        else
            select();
    });
}

void ComboCode::fill()
{
    if (!m_combo)
        return;
    init_combo(m_combo, ctx().*m_labels);
    select();
}

QComboBox *ComboCode::combo() const
{
    return m_combo;
}

void ComboCode::select()
{
    if (!m_combo || !m_code)
        return;
    Select_Combo(m_combo, m_code->text(), ctx().*m_codes);
    m_userChanged = false;
}

void ComboCode::writeBack()
{
    if (!m_userChanged || !m_combo || !m_code)
        return;
    m_userChanged = false;
    const QStringList &codes = ctx().*m_codes;
    const int i = m_combo->currentIndex();
    const QString code = i >= 0 && i < codes.size() - 1 ? codes.at(i) : QString();
    if (code == m_code->text())
        return;
    m_writing = true;
    m_code->setText(code);
    m_writing = false;
}

bool ComboCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && event->type() == QEvent::FocusOut)
        writeBack();
    return QObject::eventFilter(watched, event);
}

} // namespace reference
