// The addresses the browser is built with, in one place. The home page
// carries a referral query; the secure home page is the same page over
// https with the same query; the portal is the site's https address
// without a query, which people type and which the browser then opens as
// the secure home page.
#pragma once

namespace browser {

inline constexpr char kHomePageAddress[] = "http://www.kelo-soft.com/?from=kelo_browser";
inline constexpr char kSecureHomePageAddress[] = "https://www.kelo-soft.com/?from=kelo_browser";
inline constexpr char kPortalAddress[] = "https://www.kelo-soft.com/";
inline constexpr char kMakerSiteAddress[] = "http://www.kelo-soft.com/";

}  // namespace browser
