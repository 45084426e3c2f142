// Formats its dates itself.
std::string frmDated::Stamp(rt::Date d) {
    return rt::FormatDate(d, "Short Date") + " " + rt::FormatDate(d, "Long Time") + " " +
           rt::FormatDate(d, "H:mm") + rt::ShownDate(d);
}
