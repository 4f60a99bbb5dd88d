#pragma once
// The card-issuing window. The delegate window opens it modally to give a
// card to the delegate it shows, to give cards to one delegate after another
// (batch), or to look up who holds a card. While it is shown the card reader
// is polled (TRFComConOpt::StartReader / StopReader); every card the reader
// reports is looked up by a worker, which answers with 0x816B (held, with
// its holder), 0x816C (free) or 0x8167 (the look-up failed).
//
// A free card goes to the current delegate. A card another delegate holds
// is shown with its holder (held-by group, arrow, replace-to group); the
// operator moves it to the current delegate (Replace) or leaves it
// (Abandon). Cards are written through the delegate store's card list
// (0x815B), which checks again that no card ever has two delegates.
//
// Rules beyond the plain flow, so that a card is never given twice or lost:
//  - a card whose look-up failed is not issued; the window says so;
//  - Replace is enabled only while the holder layout shows, and moves the
//    card shown there: it clears the old holder and gives the card in one
//    step, then forgets the holder, so a second press does nothing; the
//    window then shows the delegate with the card moved (batch issuing
//    moves on to the next delegate, as after a free card);
//  - in batch issuing a delegate who has just been given a card gets no
//    second one: the window waits for the next delegate (at the last
//    delegate of the list it says so instead of replacing the card);
//  - the look-up changes no delegate: Replace is disabled there, a
//    looked-up holder never becomes the holder a Replace takes the card
//    from, and each look-up opens empty; Previous and Next step the
//    delegate window there as in every other layout;
//  - a reply that arrives after the window has closed is dropped: it
//    neither brings the window up nor issues a card.
//
// The second status line tells the card reader's state (ready, silent for
// some seconds, its port missing or in use, the central unit's port, a
// setting refused), kept current once a second while the window is shown and
// at once when the reader's port goes away.
#include "TOneConferenceInfoU.h"
#include "TOneMemberU.h"
#include "TPlxFormU.h"

#include <memory>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TCardPanel;
class TFRM_MembersImage;
struct tagRFCardInfo;

class TFRM_SaveCard : public TPlxForm {
    Q_OBJECT
public:
    static constexpr int kClientW = 781;
    static constexpr int kClientH = 326;
    enum TLayout { lyIssue, lyHolder, lyLookup };

    explicit TFRM_SaveCard(QWidget* parent = nullptr);
    ~TFRM_SaveCard() override;

    int BuildControls();
    int SetCaptions();

    // --- what the delegate window calls ----------------------------------
    int SetMember(const TOneMember& m);
    int SetStartMode(unsigned char batch);
    int SetLookupMode(unsigned char lookup);
    int ShowIssueLayout();
    int ShowHolderLayout();
    int ShowLookupLayout();
    // Queues {D001, no card} in the delegate store's card list and puts
    // 0x815B. 1, or 0 for a missing delegate.
    int ClearMemberCard(const TOneMember* m);

    // --- the replies of the look-up ----------------------------------------
    void OnCardFree(tagRFCardInfo* card);
    void OnCardHeld(tagRFCardInfo* card, TOneMember* holder);
    void OnLookupFailed(tagRFCardInfo* card);

    // --- buttons ---------------------------------------------------------------
    void RequestPrevious();
    void RequestNext();
    int ReplaceCard();
    void Abandon();

    // Queues {D001, card} and puts 0x815B. 1, or 0 for a missing delegate or
    // a blank card.
    int AssignCard(const TOneMember* m, const std::string& card);
    // Appends pairs to the delegate store's card list in one step and puts
    // 0x815B once; 0 (nothing put) when they could not be appended.
    int QueueCardPairs(TMemberVector pairs);
    int RefreshTitle();
    // The card reader's state into its status line.
    void RefreshReaderStatus();
    void ShowCardNumber(const std::string& card);
    void SetHolder(const TOneMember& holder);
    void SetLookupMember(const TOneMember& m);
    void ShowStatus(const std::string& text);

    TLayout Layout() const { return m_Layout; }

    // State.
    TOneMember m_Current;
    std::unique_ptr<TOneMember> m_Holder;
    TOneMember m_LookupMember;
    std::unique_ptr<TOneConferenceInfo> m_ConfInfo;
    unsigned char m_Batch = 0;
    unsigned char m_Lookup = 0;
    // Batch issuing: the current delegate was given a card and the window
    // waits for the next one.
    bool m_CurrentServed = false;
    TLayout m_Layout = lyIssue;

    // Controls.
    QGroupBox* m_GrpAssign = nullptr;
    QGroupBox* m_GrpHolder = nullptr;
    QGroupBox* m_GrpReplace = nullptr;
    QGroupBox* m_GrpLookup = nullptr;
    TCardPanel* m_PnlAssign = nullptr;
    TCardPanel* m_PnlHolder = nullptr;
    TCardPanel* m_PnlReplace = nullptr;
    TCardPanel* m_PnlLookup = nullptr;
    TFRM_MembersImage* m_ImgArrow = nullptr;
    QPushButton* m_BtnPrevious = nullptr;
    QPushButton* m_BtnNext = nullptr;
    QPushButton* m_BtnReplace = nullptr;
    QPushButton* m_BtnAbandon = nullptr;
    QLabel* m_LabStatus = nullptr;
    QLabel* m_LabReader = nullptr;
    QTimer* m_ReaderTimer = nullptr;

protected:
    bool WndProc(TWinMsgEvent& msg) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // False after the window closed (the reader stopped): a late reply is
    // dropped.
    bool TakesReplies() const;
    bool CanReplace() const;
    void EnableButtons();
    void ClearLookup();
    void BringUp();
    void ShowMember();
    void SetLayout(TLayout layout);
};
