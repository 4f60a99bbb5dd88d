#pragma once
// A group box that the operator can roll up to its caption and down again
// by clicking the caption; a rolled-up group keeps its width and takes only
// its caption's height. The contents go into Body().
#include <QGroupBox>

class TRollGroup : public QGroupBox {
    Q_OBJECT
public:
    // height: the group's height when rolled down.
    TRollGroup(const QString& title, int height, QWidget* parent = nullptr);

    QWidget* Body() const { return m_Body; }
    bool RolledUp() const { return m_RolledUp; }
    void SetRolledUp(bool up);
    int FullHeight() const { return m_FullHeight; }
    // Grows the rolled-down height when the contents need more (longer
    // captions of another language), never below the designed height.
    void FitToContents();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* m_Body = nullptr;
    int m_DesignHeight = 0;
    int m_FullHeight = 0;
    bool m_RolledUp = false;
};
