#pragma once
// The conference-information window: the operator enters the title, place,
// attendees, start and end date and description of the conference, saves
// them (through the store's pending list and the request queue) and prints
// the conference notice from what is stored. Its buttons move on to the
// agenda, projection material, proposal and sign-in settings windows.
//
// The window is created hidden at start-up and lives until the program ends;
// closing it hides it. It refreshes itself from the replies that the workers
// and the load threads post to it, also while hidden.
#include "TPlxFormU.h"
#include "TWndRegistryU.h"

#include <memory>
#include <string>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFRM_CalendarDateEdit;
class TOneConferenceInfo;
struct TConferenceFields;

class TFRM_ConferenceInfo : public TPlxForm {
    Q_OBJECT
public:
    explicit TFRM_ConferenceInfo(QWidget* parent = nullptr);
    ~TFRM_ConferenceInfo() override;

    static constexpr int kDesignW = 686;
    static constexpr int kDesignH = 448;

    int BuildControls();
    int SetCaptions();
    // Fills the fields from the store (the last record wins); 1.
    int ShowInfo();
    // Empties the texts and sets both dates to today; 1.
    int ClearFields();
    // Checks the fields and queues the save: 1 queued, 0 a check failed (its
    // message was shown), -1 on a failure.
    int SaveInfo();
    // Hands a record to the store's pending list and puts the save request:
    // 0 for a null record, 1 when put, -1 on a failure.
    int QueueSave(std::unique_ptr<TOneConferenceInfo> record);
    // Prints the notice of the stored conference information; the
    // program's windows are minimised only when a program opened it.
    void NoticeClick();

    // Controls, in their order of creation.
    QGroupBox* m_GrpMain = nullptr;
    QLabel* m_LblTitle = nullptr;
    QPlainTextEdit* m_MemTitle = nullptr;
    QLabel* m_LblPlace = nullptr;
    QLineEdit* m_EdtPlace = nullptr;
    QLabel* m_LblAttendees = nullptr;
    QLineEdit* m_EdtAttendees = nullptr;
    QLabel* m_LblStartDate = nullptr;
    TFRM_CalendarDateEdit* m_DtpStart = nullptr;
    QLabel* m_LblEndDate = nullptr;
    TFRM_CalendarDateEdit* m_DtpEnd = nullptr;
    QLabel* m_LblDescription = nullptr;
    QPlainTextEdit* m_MemDescription = nullptr;
    QGroupBox* m_GrpSettings = nullptr;
    QLabel* m_LblValidSeats = nullptr;
    QLineEdit* m_EdtValidSeats = nullptr;
    QLabel* m_LblExpected = nullptr;
    QLineEdit* m_EdtExpected = nullptr;
    QLabel* m_LblWarn = nullptr;
    QDoubleSpinBox* m_SpnWarn = nullptr;
    QLabel* m_LblWarnAfter = nullptr;
    QGroupBox* m_GrpVote = nullptr;
    QRadioButton* m_RdoAuto = nullptr;
    QRadioButton* m_RdoOperator = nullptr;
    QRadioButton* m_RdoChairman = nullptr;
    QLabel* m_PnlLogo = nullptr;
    QPushButton* m_BtnSave = nullptr;
    QPushButton* m_BtnNotice = nullptr;
    QPushButton* m_BtnCalendar = nullptr;
    QPushButton* m_BtnProjectFile = nullptr;
    QPushButton* m_BtnProposal = nullptr;
    QPushButton* m_BtnSignSet = nullptr;
    QPushButton* m_BtnBack = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The fields that an agenda entry holds as well.
    TConferenceFields ConferenceFields() const;
};
