#pragma once

class QLineEdit;
class QPushButton;

namespace corvane {

struct MainControls;

// The five "Upload" buttons: each lets the operator pick a picture file,
// shows it in the picture box and writes its full path into its path box.
class Documents
{
public:
    explicit Documents(MainControls &controls) : mControls(controls) {}

    void wire();
    void upload(QPushButton *button, QLineEdit *pathBox);

private:
    MainControls &mControls;
};

} // namespace corvane
