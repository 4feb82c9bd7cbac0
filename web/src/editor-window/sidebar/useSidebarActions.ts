// The sidebar's menu state and its file operations for this window.

import { useMemo, useState } from 'react';
import type { Point } from '../../foundation/contextMenu';
import { createSidebarActions, type MenuTarget, type SidebarActionDeps } from './sidebarActions';
import { useLatestCallback } from '../../foundation/useLatestCallback';

export interface OpenMenu {
  target: MenuTarget;
  x: number;
  y: number;
}

export function useSidebarActions(deps: SidebarActionDeps) {
  // The actions reach the window through what it gave at its latest render.
  const openPath: SidebarActionDeps['openPath'] = useLatestCallback((path) => deps.openPath(path));
  const retargetTabPaths: SidebarActionDeps['retargetTabPaths'] = useLatestCallback((oldPath, newPath) => deps.retargetTabPaths(oldPath, newPath));
  const onRecentFilesChanged: SidebarActionDeps['onRecentFilesChanged'] = useLatestCallback((entries) => deps.onRecentFilesChanged(entries));
  const onError: SidebarActionDeps['onError'] = useLatestCallback((message) => deps.onError(message));
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const actions = useMemo(() => createSidebarActions({ openPath, retargetTabPaths, onRecentFilesChanged, onError }), [openPath, retargetTabPaths, onRecentFilesChanged, onError]);
  const openMenu = useMemo(() => (target: MenuTarget, at: Point) => setMenu({ target, x: at.x, y: at.y }), []);
  const closeMenu = useMemo(() => () => setMenu(null), []);
  return { menu, openMenu, closeMenu, ...actions };
}
