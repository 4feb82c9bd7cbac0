// The sidebar's menu state and its file operations for this window.

import { useEffectEvent, useMemo, useState } from 'react';
import type { Point } from '../../foundation/contextMenu';
import { createSidebarActions, type MenuTarget, type SidebarActionDeps } from './sidebarActions';

export interface OpenMenu {
  target: MenuTarget;
  x: number;
  y: number;
}

export function useSidebarActions(deps: SidebarActionDeps) {
  // The actions reach the window through what it gave at its latest render.
  const openPath: SidebarActionDeps['openPath'] = useEffectEvent((path) => deps.openPath(path));
  const retargetTabPaths: SidebarActionDeps['retargetTabPaths'] = useEffectEvent((oldPath, newPath) => deps.retargetTabPaths(oldPath, newPath));
  const onRecentFilesChanged: SidebarActionDeps['onRecentFilesChanged'] = useEffectEvent((entries) => deps.onRecentFilesChanged(entries));
  const onError: SidebarActionDeps['onError'] = useEffectEvent((message) => deps.onError(message));
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const actions = useMemo(() => createSidebarActions({ openPath, retargetTabPaths, onRecentFilesChanged, onError }), []);
  const openMenu = useMemo(() => (target: MenuTarget, at: Point) => setMenu({ target, x: at.x, y: at.y }), []);
  const closeMenu = useMemo(() => () => setMenu(null), []);
  return { menu, openMenu, closeMenu, ...actions };
}
