#pragma once

class QMessageBox;

// Names a message box after its kind (error, warning, question or information, from its icon)
// and the program title, and gives its text as its description: the icon tells the kind only to
// the eye, assistive technology hears it in the name.
void DescribeMessageBoxKind(QMessageBox& box);
