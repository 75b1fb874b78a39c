/*
 * Defines each text's character limit, indexed by Text in enum order.
 */
#include "Record.h"

namespace pbengine {
const size_t kTextMax[kTextCount] = {kNameMax, kFaxMax, kOrganizationMax, kMailboxMax, kPhoneMax, kEmailMax};
} // namespace pbengine
