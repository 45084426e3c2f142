// A window split over three files.
class frmWizard;
