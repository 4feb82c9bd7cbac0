// The title bar: the sidebar toggle, the tab strip with one chip per tab and the new-tab
// button. The strip holds no tab state: it shows the window's tab list and asks it to select,
// close, open and reorder tabs; moving tabs out and the path actions go to the callbacks.

import { useRef, useState, type MouseEvent } from 'react';
import { useTooltip } from '../foundation/tooltip';
import { detectDoubleMiddleClick, type MiddleClick, type Point } from './tabStrip/dragGeometry';
import { TabContextMenu } from './tabStrip/TabContextMenu';
import { useActiveTabInView } from './tabStrip/useActiveTabInView';
import { useTabDrag } from './tabStrip/useTabDrag';
import { tabPath, type TabRecord } from './tabs/tabRecords';

/** The window's tabs as the strip shows and changes them (the tab list). */
export interface StripTabs {
  readonly tabs: readonly TabRecord[];
  readonly activeTab: TabRecord;
  setActiveTab(id: string): void;
  /** Closing may ask first, and settles later. */
  closeTab(id: string): unknown;
  closeOthers(id: string): unknown;
  closeAll(): unknown;
  openNewTab(): void;
  reorderTab(movedId: string, targetId: string): void;
}

export interface TabBarProps {
  list: StripTabs;
  sidebarVisible: boolean;
  onToggleSidebar: () => void;
  onDetachTab: (id: string, x: number, y: number) => void;
  onReattachTab: (id: string, label: string) => void;
  onCopyPath: (path: string) => void;
  onRevealPath: (path: string) => void;
}

function SidebarIcon() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" fill="none" stroke="currentColor" aria-hidden="true">
      <rect x="1.5" y="2.5" width="13" height="11" rx="1.5" />
      <line x1="6" y1="2.5" x2="6" y2="13.5" />
    </svg>
  );
}

export function TabBar(props: TabBarProps) {
  const { list } = props;
  const { tabs } = list;
  const activeTabId = list.activeTab.id;
  const stripRef = useRef<HTMLDivElement | null>(null);
  useActiveTabInView(stripRef, activeTabId, tabs.length);
  const { hoverProps, hide, tooltip } = useTooltip();
  const [menu, setMenu] = useState<(Point & { tabId: string }) | null>(null);
  const lastMiddle = useRef<MiddleClick | null>(null);
  const drag = useTabDrag(stripRef, tabs, {
    tabInfo: (id) => {
      const tab = tabs.find((t) => t.id === id);
      return tab ? { title: tab.title, isDirty: tab.isDirty } : null;
    },
    onReorderTab: (movedId, targetId) => list.reorderTab(movedId, targetId),
    onDetachTab: props.onDetachTab,
    onReattachTab: props.onReattachTab,
  });

  const sidebarLabel = props.sidebarVisible ? 'Hide sidebar' : 'Show sidebar';
  const menuTab = menu ? tabs.find((t) => t.id === menu.tabId) : undefined;
  const menuPath = menuTab ? tabPath(menuTab) : null;
  return (
    <header className="title-bar">
      <button
        type="button"
        className="icon-button"
        aria-pressed={props.sidebarVisible}
        aria-label={sidebarLabel}
        {...hoverProps(sidebarLabel)}
        onClick={props.onToggleSidebar}
      >
        <SidebarIcon />
      </button>
      <div className="tab-strip" role="tablist" ref={stripRef}>
        {tabs.map((tab) => {
          const active = tab.id === activeTabId;
          const path = tabPath(tab);
          let className = active ? 'tab-chip tab-chip--active' : 'tab-chip';
          if (drag.draggingId === tab.id) className += ' tab-chip--dragging';
          const closeLabel = `Close ${tab.title}`;
          return (
            <div
              key={tab.id}
              data-tab-id={tab.id}
              role="tab"
              aria-selected={active}
              className={className}
              {...(path === null ? {} : hoverProps(path))}
              onClick={() => {
                if (!drag.takeSwallowedClick()) list.setActiveTab(tab.id);
              }}
              onPointerDown={(event) => {
                if (event.button === 0) hide();
                drag.onPointerDown(event, tab.id);
              }}
              onPointerMove={drag.onPointerMove}
              onPointerUp={drag.onPointerUp}
              onPointerCancel={drag.onPointerCancel}
              onMouseDown={(event) => {
                if (event.button === 1) event.preventDefault();
              }}
              onAuxClick={(event: MouseEvent) => {
                if (event.button !== 1) return;
                event.preventDefault();
                const { isDouble, next } = detectDoubleMiddleClick(lastMiddle.current, { id: tab.id, atMs: event.timeStamp });
                lastMiddle.current = next;
                if (isDouble) void list.closeTab(tab.id);
              }}
              onContextMenu={(event) => {
                event.preventDefault();
                event.stopPropagation();
                setMenu({ x: event.clientX, y: event.clientY, tabId: tab.id });
              }}
            >
              <span className="tab-chip-name">{tab.title}</span>
              {tab.isDirty && <span className="title-bar-dirty-dot" aria-hidden="true" />}
              <button
                type="button"
                className="tab-chip-close"
                aria-label={closeLabel}
                {...hoverProps(closeLabel)}
                onPointerDown={(event) => event.stopPropagation()}
                onClick={(event) => {
                  event.stopPropagation();
                  void list.closeTab(tab.id);
                }}
              >
                ×
              </button>
            </div>
          );
        })}
        <button type="button" className="icon-button tab-strip-new" aria-label="New tab" {...hoverProps('New tab')} onClick={() => list.openNewTab()}>
          +
        </button>
      </div>
      {menu && menuTab && (
        <TabContextMenu
          origin={menu}
          hasPath={menuPath !== null}
          canCloseOthers={tabs.length > 1}
          onClose={() => setMenu(null)}
          onCopyPath={() => menuPath !== null && props.onCopyPath(menuPath)}
          onRevealInFileManager={() => menuPath !== null && props.onRevealPath(menuPath)}
          onCloseTab={() => void list.closeTab(menuTab.id)}
          onCloseOthers={() => void list.closeOthers(menuTab.id)}
          onCloseAll={() => void list.closeAll()}
        />
      )}
      {tooltip}
    </header>
  );
}
