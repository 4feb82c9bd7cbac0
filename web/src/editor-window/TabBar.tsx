// The title bar: the tab strip with one chip per tab and the new-tab button.

import type { MouseEvent } from 'react';
import { tabPath, type TabRecord } from './tabs/tabRecords';

export interface TabBarProps {
  tabs: TabRecord[];
  activeTabId: string;
  onSelectTab: (id: string) => void;
  onCloseTab: (id: string) => void;
  onNewTab: () => void;
}

export function TabBar({ tabs, activeTabId, onSelectTab, onCloseTab, onNewTab }: TabBarProps) {
  return (
    <header className="title-bar">
      <div className="tab-strip" role="tablist">
        {tabs.map((tab) => {
          const active = tab.id === activeTabId;
          const close = (event: MouseEvent) => {
            event.stopPropagation();
            onCloseTab(tab.id);
          };
          return (
            <div
              key={tab.id}
              data-tab-id={tab.id}
              role="tab"
              aria-selected={active}
              title={tabPath(tab) ?? undefined}
              className={active ? 'tab-chip tab-chip--active' : 'tab-chip'}
              onClick={() => onSelectTab(tab.id)}
            >
              <span className="tab-chip-name">{tab.title}</span>
              {tab.isDirty && <span className="title-bar-dirty-dot" aria-hidden="true" />}
              <button
                type="button"
                className="tab-chip-close"
                aria-label={`Close ${tab.title}`}
                title={`Close ${tab.title}`}
                onPointerDown={(event) => event.stopPropagation()}
                onClick={close}
              >
                ×
              </button>
            </div>
          );
        })}
        <button type="button" className="icon-button tab-strip-new" aria-label="New tab" title="New tab" onClick={onNewTab}>
          +
        </button>
      </div>
    </header>
  );
}
