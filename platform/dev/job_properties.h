// Job properties of a queue (form and orientation): the DRIVDATA record the program keeps, the
// settings remembered per queue for the run, and the dialog that edits them.
#pragma once

#include <string>
#include <vector>

#include "platform/dev/queues.h"
#include "platform/pm_dev.h"

namespace virel::dev {

struct JobProperties {
  std::string media;  // the form's media name
  bool landscape = false;
};

// Size of the DRIVDATA that every queue uses.
LONG drivDataSize();
// The properties in a DRIVDATA, when it is one of ours with a form the queue has.
bool readDrivData(const DRIVDATA* data, const std::vector<Form>& forms, JobProperties* out);
void writeDrivData(const std::string& queueName, const JobProperties& props, DRIVDATA* out);

// The queue's properties for this run (its default form, portrait, until changed).
JobProperties rememberedProperties(const Queue& queue, const std::vector<Form>& forms);
void rememberProperties(const std::string& queueName, const JobProperties& props);
// Index of the properties' form in forms (0 when it is not there).
size_t formIndex(const std::vector<Form>& forms, const JobProperties& props);

// The modal dialog: edits props, returns 1 after OK, 0 after Cancel, -1 when it cannot be shown.
typedef int (*JobPropertiesEditor)(HAB hab, const Queue& queue, const std::vector<Form>& forms,
                                   JobProperties* props);
// The layer's own dialog (form list, portrait or landscape, OK and Cancel).
int runJobPropertiesDialog(HAB hab, const Queue& queue, const std::vector<Form>& forms,
                           JobProperties* props);
// Replaces the dialog (tests script it); null brings the layer's own back.
void setJobPropertiesEditor(JobPropertiesEditor editor);

}  // namespace virel::dev
