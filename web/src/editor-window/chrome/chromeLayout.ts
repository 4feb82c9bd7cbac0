import { defaultPreferences } from '../../foundation/defaultPreferences';
import type { Preferences } from '../../foundation/types';

export interface ChromeLayout {
  tabBar: boolean;
  sidebar: boolean;
  statusBar: boolean;
}

/** Which bars show: none in full screen; otherwise as the preferences say, as by default while they are unknown. */
export function chromeLayout(
  preferences: Pick<Preferences, 'sidebarVisible' | 'statusBarVisible'> | null,
  fullScreen: boolean,
): ChromeLayout {
  if (fullScreen) return { tabBar: false, sidebar: false, statusBar: false };
  return {
    tabBar: true,
    sidebar: preferences?.sidebarVisible ?? defaultPreferences.sidebarVisible,
    statusBar: preferences?.statusBarVisible ?? defaultPreferences.statusBarVisible,
  };
}
