// Tables of the customer file.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> customerTables()
{
    QList<Table> t;

    // Customers: the company's own address, the invoicing address, phones, the free fields
    // and notes that documents print. Country fields hold a TPAYS code; the five code fields
    // hold codes of TCAT, TFIA, TCDP and of the fixed payment-mode and bill-type lists.
    t.append({Base::Appli,
              {QStringLiteral("TCLI"),
               {text(QStringLiteral("TCLI_Code"), 12, true),
                text(QStringLiteral("TCLI_RS"), 50),
                text(QStringLiteral("TCLI_ADR1"), 50),
                text(QStringLiteral("TCLI_ADR2"), 50),
                text(QStringLiteral("TCLI_Adr3"), 50),
                text(QStringLiteral("TCLI_CODP"), 10),
                text(QStringLiteral("TCLI_VILLE"), 50),
                text(QStringLiteral("TCLI_Pays"), 5),
                text(QStringLiteral("TCLI_RSFact"), 50),
                text(QStringLiteral("TCLI_ADRFACT1"), 50),
                text(QStringLiteral("TCLI_ADRFACT2"), 50),
                text(QStringLiteral("TCLI_ADRFACT3"), 50),
                text(QStringLiteral("TCLI_CODPFACT"), 10),
                text(QStringLiteral("TCLI_VILLEFACT"), 50),
                text(QStringLiteral("TCLI_PAYSFACT"), 5),
                text(QStringLiteral("TCLI_TEL"), 20),
                text(QStringLiteral("TCLI_FAX"), 20),
                text(QStringLiteral("TCLI_TVAINTRA"), 20),
                text(QStringLiteral("TCLI_Contact1"), 50),
                text(QStringLiteral("TCLI_USER1"), 30),
                text(QStringLiteral("TCLI_USER2"), 30),
                text(QStringLiteral("TCLI_USER3"), 30),
                text(QStringLiteral("TCLI_USER4"), 30),
                text(QStringLiteral("TCLI_USER5"), 30),
                memo(QStringLiteral("TCLI_Notes1")),
                memo(QStringLiteral("TCLI_Notes2")),
                memo(QStringLiteral("TCLI_Notes3")),
                text(QStringLiteral("TCLI_SIRET"), 20),
                text(QStringLiteral("TCLI_APE"), 10),
                text(QStringLiteral("TCLI_EMAILFACT"), 60),
                text(QStringLiteral("TCLI_Categ"), 3),
                text(QStringLiteral("TCLI_Fiabilite"), 3),
                column(QStringLiteral("TCLI_DatValFiabilite"), FieldType::Date),
                column(QStringLiteral("TCLI_Valide"), FieldType::Boolean),
                text(QStringLiteral("TCLI_EMAIL"), 60),
                text(QStringLiteral("TCLI_CondPaie"), 3),
                text(QStringLiteral("TCLI_ModPaie"), 3),
                text(QStringLiteral("TCLI_TYPTRAIT"), 3),
                text(QStringLiteral("TCLI_Banque"), 30),
                text(QStringLiteral("TCLI_IBAN"), 34),
                text(QStringLiteral("TCLI_BIC"), 26),
                column(QStringLiteral("TCLI_FraisFac"), FieldType::Boolean, false, false),
                column(QStringLiteral("TCLI_PCRemise"), FieldType::Double),
                column(QStringLiteral("TCLI_PCRemForce"), FieldType::Boolean, false, false),
                column(QStringLiteral("TCLI_TauxMDO"), FieldType::Double),
                text(QStringLiteral("TCLI_CoordGPS"), 50),
                column(QStringLiteral("TCLI_DatCrea"), FieldType::Date),
                column(QStringLiteral("TCLI_DatMaj"), FieldType::Date),
                memo(QStringLiteral("TCLI_MEMO")),
                text(QStringLiteral("TCLI_Alerte"), 255),
                text(QStringLiteral("TCLI_TEL1"), 20),
                text(QStringLiteral("TCLI_FAX1"), 20)},
               {QStringLiteral("TCLI_Code")},
               {}}});

    // Contacts of a customer, numbered within the customer in their display order.
    t.append(
        {Base::Appli,
         {QStringLiteral("TCLI_CONTACT"),
          {text(QStringLiteral("TCLI_CONTACT_CODCLI"), 12, true),
           column(QStringLiteral("TCLI_CONTACT_Num"), FieldType::Long, true),
           text(QStringLiteral("TCLI_CONTACT_NOM"), 50), text(QStringLiteral("TCLI_CONTACT_Tel"), 20),
           text(QStringLiteral("TCLI_CONTACT_Fax"), 20), text(QStringLiteral("TCLI_Contact_Fonct"), 20),
           text(QStringLiteral("TCLI_Contact_Portab"), 20), text(QStringLiteral("TCLI_Contact_Mail"), 60)},
          {QStringLiteral("TCLI_CONTACT_CODCLI"), QStringLiteral("TCLI_CONTACT_Num")},
          {}}});

    // Customer visits, planned and made: a visit is due for follow-up while it has no date made.
    t.append(
        {Base::Appli,
         {QStringLiteral("TVIS"),
          {column(QStringLiteral("TVIS_NumLig"), FieldType::Counter, true),
           text(QStringLiteral("TVIS_CodCli"), 12), column(QStringLiteral("TVIS_DatePrev"), FieldType::Date),
           text(QStringLiteral("TVIS_Resume"), 100), column(QStringLiteral("TVIS_DateRea"), FieldType::Date),
           text(QStringLiteral("TVIS_Cal"), 30), text(QStringLiteral("TVIS_Contact"), 100),
           memo(QStringLiteral("TVIS_Detail"))},
          {QStringLiteral("TVIS_NumLig")},
          {{QStringLiteral("TVIS_CodCli"), {QStringLiteral("TVIS_CodCli")}, false}}}});

    // The visits a workstation prints: the rows of its current visit list with their customer.
    t.append(
        {Base::Loc,
         {QStringLiteral("RImpVis"),
          {column(QStringLiteral("TVIS_NumLig"), FieldType::Long, true),
           text(QStringLiteral("TVIS_CodCli"), 12), text(QStringLiteral("TCLI_RS"), 50),
           text(QStringLiteral("TCLI_CodP"), 10), text(QStringLiteral("TCLI_Ville"), 50),
           column(QStringLiteral("TVIS_DatePrev"), FieldType::Date), text(QStringLiteral("TVIS_Resume"), 100),
           column(QStringLiteral("TVIS_DateRea"), FieldType::Date), text(QStringLiteral("TVIS_Cal"), 30),
           text(QStringLiteral("TVIS_Contact"), 100), memo(QStringLiteral("TVIS_Detail"))},
          {QStringLiteral("TVIS_NumLig")},
          {}}});

    return t;
}

} // namespace schema
