// Job properties: the layer's DRIVDATA contents and DevPostDeviceModes.
#include "base/utf8.h"
#include "platform/dev/job_properties.h"

#include <cstddef>
#include <cstring>
#include <map>

namespace virel::dev {

namespace {

// The general data of our DRIVDATA. Only this process reads it, so native layout is fine.
struct GeneralData {
  char magic[4];
  LONG landscape;
  char media[64];
};

const char kMagic[4] = {'V', 'J', 'P', '1'};

// Built on first use and kept until the program ends. The key is the queue name, so a queue has at
// most one entry and a later rememberProperties call replaces it.
std::map<std::string, JobProperties>& remembered() {
  static std::map<std::string, JobProperties> map;
  return map;
}

JobPropertiesEditor& editor() {
  static JobPropertiesEditor e = runJobPropertiesDialog;
  return e;
}

}  // namespace

// Counts up to where abGeneralData begins plus our own record, not sizeof(DRIVDATA), because that
// array's declared length and the padding after it say nothing about our data.
LONG drivDataSize() {
  return static_cast<LONG>(offsetof(DRIVDATA, abGeneralData) + sizeof(GeneralData));
}

// On false, out is left untouched, so the callers can put rememberedProperties in its place.
bool readDrivData(const DRIVDATA* data, const std::vector<Form>& forms, JobProperties* out) {
  if (!data || data->cb != drivDataSize()) return false;
  // Copied out instead of read through a cast pointer, since abGeneralData need not be aligned for
  // a LONG.
  GeneralData g;
  memcpy(&g, data->abGeneralData, sizeof g);
  if (memcmp(g.magic, kMagic, sizeof kMagic) != 0) return false;
  // Ends the text whatever the record held, so the comparison below cannot run past the array.
  g.media[sizeof g.media - 1] = 0;
  for (const Form& f : forms) {
    if (f.media == g.media) {
      out->media = f.media;
      out->landscape = g.landscape != 0;
      return true;
    }
  }
  return false;
}

// The buffer behind out must hold drivDataSize() bytes; cb is set here, not checked.
void writeDrivData(const std::string& queueName, const JobProperties& props, DRIVDATA* out) {
  out->cb = drivDataSize();
  out->lVersion = 1;
  memset(out->szDeviceName, 0, sizeof out->szDeviceName);
  utf8CopyTruncated(out->szDeviceName, sizeof out->szDeviceName, queueName);
  GeneralData g;
  // Clears padding and the unused tail of media too, so no stray stack bytes reach the caller's
  // record.
  memset(&g, 0, sizeof g);
  memcpy(g.magic, kMagic, sizeof kMagic);
  g.landscape = props.landscape ? 1 : 0;
  utf8CopyTruncated(g.media, sizeof g.media, props.media);
  memcpy(out->abGeneralData, &g, sizeof g);
}

// A remembered form that the queue has since lost drops the whole entry, orientation included: the
// result is then the first form in portrait.
JobProperties rememberedProperties(const Queue& queue, const std::vector<Form>& forms) {
  auto it = remembered().find(queue.name);
  if (it != remembered().end()) {
    for (const Form& f : forms)
      if (f.media == it->second.media) return it->second;
  }
  JobProperties p;
  p.media = forms.empty() ? std::string() : forms[0].media;
  return p;
}

void rememberProperties(const std::string& queueName, const JobProperties& props) {
  remembered()[queueName] = props;
}

size_t formIndex(const std::vector<Form>& forms, const JobProperties& props) {
  for (size_t i = 0; i < forms.size(); ++i)
    if (forms[i].media == props.media) return i;
  return 0;
}

void setJobPropertiesEditor(JobPropertiesEditor e) { editor() = e ? e : runJobPropertiesDialog; }

}  // namespace virel::dev

using namespace virel::dev;

LONG DevPostDeviceModes(HAB hab, PDRIVDATA pdrivDriverData, PCSZ pszDriverName,
                        PCSZ pszDeviceName, PCSZ pszName, ULONG flOptions) {
  Queue queue;
  // The first name that matches a queue wins: the port or queue name, then the device name, and
  // last the driver name, which counts only for the PDF queue.
  bool found = (pszName && *pszName && findQueue(pszName, &queue)) ||
               (pszDeviceName && *pszDeviceName && findQueue(pszDeviceName, &queue)) ||
               (pszDriverName && !strcmp(pszDriverName, kPdfQueueName) &&
                findQueue(kPdfQueueName, &queue));
  if (!found) return DPDM_ERROR;
  if (!pdrivDriverData) return drivDataSize();
  // The caller sets cb before the call, even for a query that just fills the buffer. The check
  // comes before any write, so a shorter buffer is refused.
  if (pdrivDriverData->cb != drivDataSize()) return DPDM_ERROR;

  std::vector<Form> forms = queueForms(queue);
  JobProperties props;
  if (!readDrivData(pdrivDriverData, forms, &props)) props = rememberedProperties(queue, forms);

  switch (flOptions) {
    case DPDM_QUERYJOBPROP:
      writeDrivData(queue.name, props, pdrivDriverData);
      return DEV_OK;
    case DPDM_POSTJOBPROP: {
      // The editor works on the local props. On Cancel or failure, neither the caller's record nor
      // the remembered settings change.
      int rc = editor()(hab, queue, forms, &props);
      if (rc < 0) return DPDM_ERROR;
      if (rc == 0) return DPDM_NONE;
      writeDrivData(queue.name, props, pdrivDriverData);
      rememberProperties(queue.name, props);
      return DEV_OK;
    }
    default:
      return DPDM_ERROR;
  }
}
