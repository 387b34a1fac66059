// The dial's report: a first page with the drawn dial, its legend and the listing at the
// pointer, then the scratch pad under its heading as the frame prints it. Printed on the
// printer chosen in the print dialog, or written as a PDF document whose text is real text.
#pragma once

#include <string>

#include "dial/dial_source.h"
#include "picture/scene.h"

namespace ui {
class PrintJob;
}

namespace picture {

inline constexpr const char* kReportFilter = "PDF document|*.pdf";

// Writes the report into a print job and finishes it.
void writeReport(ui::PrintJob& job, const Scene& scene, const dial::DialSource::Report& report);
// Writes the report as a PDF file; a file that cannot be written raises "Cannot create file
// NAME" and leaves an old file as it was.
void saveReportPdf(const std::string& name, const Scene& scene,
                   const dial::DialSource::Report& report);

}  // namespace picture
