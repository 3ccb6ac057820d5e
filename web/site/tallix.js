// The page's behaviour: the main window's Compute, its menu bar and About box, its error box,
// its date fields with their calendar popups, and the link form (query parameters named as
// tallix-points' options).
// Every figure, date text and calendar step comes from the engine compiled to WebAssembly
// (tallix-engine.js); nothing is stored and nothing is sent anywhere.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);

    const textFields = ['CycleEdit', 'TIS', 'TIG', 'PG', 'MSM', 'CM', 'AM', 'CO'];
    const optionFields = {
        cycle: 'CycleEdit',
        service: 'TIS',
        rank: 'TIG',
        grade: 'PG',
        msm: 'MSM',
        cm: 'CM',
        am: 'AM',
        cutoff: 'CO',
    };
    const rowLetters = 'ABCDEFGHIJ'.split('');
    // In the order in which a computation writes them.
    const resultLabels = ['EPRLabel', 'DecLabel', 'TISLabel', 'TIGLabel', 'TotalLabel', 'PNLabel', 'TestLabel'];

    // The browser's language stands for the user's regional settings: its short numeric date
    // gives the separator when that is one printable character (trimmed), else "/".
    function browserDateDelimiter() {
        try {
            const parts = new Intl.DateTimeFormat(navigator.language || undefined, {
                year: 'numeric',
                month: '2-digit',
                day: '2-digit',
            }).formatToParts(new Date(2000, 4, 1));
            const literal = parts.find((part) => part.type === 'literal');
            const separator = literal ? literal.value.trim() : '';
            if (separator.length === 1 && separator > ' ' && separator < '\x7f' && !/[0-9]/.test(separator))
                return separator;
        } catch (error) {
            // No Intl support: the default below.
        }
        return '/';
    }

    // The link's parameters as the command line has its options: a later one wins, and a "+"
    // stays a plus sign ('1e+2'), as nothing here submits a form that would write a space so.
    function linkParameters() {
        const parameters = new Map();
        for (const pair of location.search.slice(1).split('&')) {
            if (pair === '')
                continue;
            const equals = pair.indexOf('=');
            const decode = (text) => {
                try {
                    return decodeURIComponent(text);
                } catch (error) {
                    return text; // a stray "%": the text as it stands
                }
            };
            parameters.set(decode(equals < 0 ? pair : pair.slice(0, equals)), equals < 0 ? '' : decode(pair.slice(equals + 1)));
        }
        return parameters;
    }

    const params = linkParameters();
    // A link may carry its own separator, as tallix-points' --delimiter does.
    const linkDelimiter = params.get('delimiter');
    const delimiter = linkDelimiter !== undefined && linkDelimiter.length === 1 ? linkDelimiter : browserDateDelimiter();

    // The engine's functions over the module's memory. Texts cross as UTF-8 with their
    // lengths; results are read back by the size that the engine reports.
    function wrapEngine(module) {
        const encoder = new TextEncoder();
        const decoder = new TextDecoder();
        const withText = (text, use) => {
            const bytes = encoder.encode(text);
            const at = module._malloc(bytes.length + 1);
            if (!at)
                throw new Error('Out of memory');
            module.HEAPU8.set(bytes, at);
            try {
                return use(at, bytes.length);
            } finally {
                module._free(at);
            }
        };
        const result = (at) => decoder.decode(module.HEAPU8.subarray(at, at + module._tallix_result_size()));
        return {
            setDelimiter: (c) => module._tallix_set_delimiter(c.charCodeAt(0)),
            defaultTexts: () => result(module._tallix_default_texts()),
            compute: (line) => withText(line, (at, size) => result(module._tallix_compute(at, size))),
            parseDate: (text) => withText(text, (at, size) => module._tallix_parse_date(at, size)),
            formatDate: (date) => result(module._tallix_format_date(date)),
            makeDate: (year, month, day) => module._tallix_make_date(year, month, day),
            splitDate: (date) => {
                const ymd = module._tallix_split_date(date);
                return { year: Math.floor(ymd / 10000), month: Math.floor(ymd / 100) % 100, day: ymd % 100 };
            },
            daysInMonth: (year, month) => module._tallix_days_in_month(year, month),
            weekdayOf: (date) => module._tallix_weekday(date),
            today: () => module._tallix_today(),
        };
    }

    let engine = null;

    const escapeText = (text) => text.replace(/[\\\t\n]/g, (c) => (c === '\\' ? '\\\\' : c === '\t' ? '\\t' : '\\n'));
    const unescapeText = (text) => text.replace(/\\([\\tn])/g, (all, c) => (c === 't' ? '\t' : c === 'n' ? '\n' : '\\'));

    // The error box's text: the message with a full stop unless it is empty or its last
    // character's code is not above that of the full stop.
    const errorText = (message) =>
        message !== '' && message.charCodeAt(message.length - 1) > 0x2e ? message + '.' : message;

    const errorBox = $('ErrorBox');
    const aboutBox = $('frmAbout');
    const menuBar = $('MainMenu1');

    // A modal box with one button, which has the focus and closes it, as Escape does; when it
    // closes, the control that had the focus before has it again.
    function modalBox(box, button) {
        let focusBefore = null;
        button.addEventListener('click', () => box.close());
        box.addEventListener('close', () => {
            // The close event comes a task after the box has gone; a key pressed in between
            // (Alt+H, say) may already have put the focus elsewhere, and keeps it.
            const unmoved = document.activeElement === document.body
                || document.activeElement === focusBefore || box.contains(document.activeElement);
            if (unmoved && focusBefore && focusBefore.isConnected)
                focusBefore.focus();
            focusBefore = null;
        });
        return () => {
            focusBefore = document.activeElement;
            box.showModal();
            button.focus();
        };
    }

    const showErrorBox = modalBox(errorBox, $('ErrorOK'));
    const showAbout = modalBox(aboutBox, $('cmdOK'));

    // The About box's links say where they lead, and Tab goes round the box as in the window:
    // from OK to the first link, and Shift+Tab back.
    const aboutStops = [...aboutBox.querySelectorAll('a.urllabel'), $('cmdOK')];
    for (const link of aboutBox.querySelectorAll('a.urllabel'))
        link.setAttribute('aria-description', link.getAttribute('href'));
    // A link label's menu of one item, "Copy", which puts the caption on the clipboard; the
    // menu key, Shift+F10 or the right button open it under the label, on its item.
    const urlMenu = $('UrlMenu');
    let menuLink = null;
    function openUrlMenu(link) {
        menuLink = link;
        const client = $('AboutClient');
        urlMenu.style.left = `${client.offsetLeft + link.offsetLeft}px`;
        urlMenu.style.top = `${client.offsetTop + link.offsetTop + link.offsetHeight}px`;
        urlMenu.hidden = false;
        $('CopyItem').focus();
    }
    function closeUrlMenu() {
        urlMenu.hidden = true;
        if (menuLink)
            menuLink.focus();
        menuLink = null;
    }
    function copyCaption() {
        const caption = menuLink ? menuLink.textContent : '';
        closeUrlMenu();
        navigator.clipboard?.writeText(caption).catch(() => {});
    }
    for (const link of aboutBox.querySelectorAll('a.urllabel')) {
        link.addEventListener('contextmenu', (event) => {
            event.preventDefault();
            openUrlMenu(link);
        });
        link.addEventListener('keydown', (event) => {
            if (event.key === 'F10' && event.shiftKey && !event.altKey && !event.ctrlKey) {
                event.preventDefault();
                openUrlMenu(link);
            }
        });
    }
    $('CopyItem').addEventListener('click', copyCaption);
    urlMenu.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            copyCaption();
        } else if (event.key === 'Escape' || event.key === 'Tab') {
            // The box stays open: Escape closes only the menu.
            event.preventDefault();
            event.stopPropagation();
            closeUrlMenu();
        }
    });
    urlMenu.addEventListener('focusout', (event) => {
        if (!urlMenu.hidden && !urlMenu.contains(event.relatedTarget))
            urlMenu.hidden = true;
    });
    aboutBox.addEventListener('keydown', (event) => {
        if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey)
            return;
        const at = aboutStops.indexOf(document.activeElement);
        const last = aboutStops.length - 1;
        if ((event.shiftKey && at === 0) || (!event.shiftKey && at === last)) {
            event.preventDefault();
            aboutStops[event.shiftKey ? last : 0].focus();
        }
    });
    const modalOpen = () => errorBox.open || aboutBox.open;

    function showError(message) {
        $('ErrorText').textContent = errorText(message);
        showErrorBox();
    }

    function rating(letter) {
        const chosen = document.querySelector(`input[name="${letter}"]:checked`);
        return chosen ? chosen.value : '0';
    }

    // The texts exactly as the fields hold them and the chosen rating of each row; a failure
    // writes no label, so all seven keep their texts.
    function computeClick() {
        const line = textFields.map((id) => escapeText($(id).value)).join('\t') + '\t' + rowLetters.map(rating).join('');
        let fields;
        try {
            fields = engine.compute(line).split('\t');
        } catch (error) {
            showError(String(error && error.message ? error.message : error));
            return;
        }
        if (fields[0] === 'error') {
            showError(unescapeText(fields.slice(1).join('\t')));
            return;
        }
        resultLabels.forEach((id, i) => {
            $(id).firstElementChild.textContent = fields[i];
        });
        for (const value of document.querySelectorAll('#ResultValues .value'))
            keepCaptionBefore(value);
        announce([...document.querySelectorAll('#ResultValues .value')]
            .map((value) => `${value.previousElementSibling.textContent} ${value.textContent}`)
            .join(', '));
    }

    // A screen reader hears the sentence once, the second identical one too: the region is
    // emptied and, once the browser has drawn that, given the sentence, which it then reports
    // as added (a text put back in one step is no change to it). A screen reader drops an
    // addition equal to the last one it heard, so every other sentence ends in a no-break
    // space, which is not heard.
    let announcing = 0;
    // Emptied at the next key or press: a region that keeps its sentence is read again when the
    // page comes back from a modal box.
    for (const type of ['keydown', 'pointerdown'])
        document.addEventListener(type, () => { if (announcing) $('Announcement').replaceChildren(); }, true);
    function announce(sentence) {
        const region = $('Announcement');
        const turn = ++announcing;
        region.replaceChildren();
        requestAnimationFrame(() => requestAnimationFrame(() => {
            if (turn === announcing)
                region.textContent = turn % 2 ? sentence : sentence + '\u00a0';
        }));
    }

    // A figure wider than its box reaches out to the left; its caption then moves to the left
    // so that at least 3 design pixels stay between them.
    function keepCaptionBefore(value) {
        const caption = value.previousElementSibling;
        caption.style.transform = '';
        const box = value.getBoundingClientRect();
        const figureLeft = Math.min(box.left, value.firstElementChild.getBoundingClientRect().left);
        const gap = (3 * box.width) / 33;
        const overlap = caption.getBoundingClientRect().right - (figureLeft - gap);
        if (overlap > 0)
            caption.style.transform = `translateX(${-overlap}px)`;
    }

    const isDigit = (c) => c >= '0' && c <= '9';
    const deletingKeys = new Set(['deleteContentBackward', 'deleteContentForward', 'deleteWordForward']);

    class DateField {
        constructor(input) {
            this.input = input;
            this.button = input.nextElementSibling;
            this.date = 0;
            this.currentPart = 1;
            this.firstSeparator = 0;
            this.secondSeparator = 0;
            this.lastValue = input.value;
            this.popup = null;
            this.leftForAnotherWindow = false;

            input.addEventListener('beforeinput', (event) => this.filter(event));
            input.addEventListener('input', () => this.checkInserted());
            input.addEventListener('keydown', (event) => {
                if (event.altKey && (event.key === 'ArrowDown' || event.key === ' ')) {
                    event.preventDefault();
                    this.popupAction();
                }
            });
            input.addEventListener('focus', () => {
                this.lastValue = input.value;
                // The focus given back by the popup, the error box or the browser keeps the
                // part that the user selected.
                if (this.leftForAnotherWindow) {
                    this.leftForAnotherWindow = false;
                    return;
                }
                this.currentPart = 1;
                this.findSeparators();
                this.selectPart();
            });
            input.addEventListener('mouseup', () => {
                this.partAtCaret();
                this.selectPart();
            });
            input.addEventListener('blur', (event) => this.leave(event));
            // The button takes no focus: the field or the popup keeps it.
            this.button.addEventListener('mousedown', (event) => event.preventDefault());
            this.button.addEventListener('click', () => this.popupAction());
        }

        setText(text) {
            this.input.value = text;
            this.lastValue = text;
        }

        // Writing Date: a new value rewrites the text with the engine's date format.
        setDate(date) {
            if (date === this.date)
                return;
            this.date = date;
            this.setText(date === 0 ? '' : engine.formatDate(date));
        }

        // Only digits and the separator get through; the separator is never inserted but
        // moves on to the next part. Of the rest only Backspace, Delete and Ctrl+Delete edit:
        // paste, drop, cut, undo and Ctrl+Backspace are refused, as the window's field refuses
        // their control characters.
        filter(event) {
            const type = event.inputType;
            if (type === 'insertText') {
                const text = event.data || '';
                if (text === delimiter) {
                    event.preventDefault();
                    if (this.currentPart < 3) {
                        this.currentPart += 1;
                        this.findSeparators();
                        this.selectPart();
                    }
                } else if (![...text].every(isDigit)) {
                    event.preventDefault();
                }
            } else if (!deletingKeys.has(type)) {
                event.preventDefault();
            }
        }

        // What a keyboard that composes its text (and cannot be refused beforehand) put in
        // must be digits too; anything else takes the text back.
        checkInserted() {
            const before = this.lastValue;
            const after = this.input.value;
            let start = 0;
            while (start < before.length && start < after.length && before[start] === after[start])
                start += 1;
            let end = 0;
            while (end < before.length - start && end < after.length - start
                   && before[before.length - 1 - end] === after[after.length - 1 - end])
                end += 1;
            const inserted = after.slice(start, after.length - end);
            if ([...inserted].every(isDigit)) {
                this.lastValue = after;
            } else {
                this.input.value = before;
                this.input.setSelectionRange(start, start);
            }
        }

        findSeparators() {
            const text = this.input.value;
            this.firstSeparator = text.indexOf(delimiter) + 1;
            const second = this.firstSeparator > 0 ? text.indexOf(delimiter, this.firstSeparator) : -1;
            if (second >= 0)
                this.secondSeparator = second + 1;
        }

        partAtCaret() {
            const caret = this.input.selectionEnd || 0;
            this.findSeparators();
            this.currentPart = caret <= this.firstSeparator ? 1 : caret <= this.secondSeparator ? 2 : 3;
        }

        selectPart() {
            const length = this.input.value.length;
            const range = {
                1: [0, this.firstSeparator - 1],
                2: [this.firstSeparator, this.secondSeparator - 1],
                3: [this.secondSeparator, length],
            }[this.currentPart];
            // An end of -1 stands for the end of the text.
            const end = range[1] < 0 ? length : range[1];
            this.input.setSelectionRange(Math.min(range[0], length), Math.max(Math.min(end, length), 0));
        }

        // A text that is no date keeps the focus, silently; an empty one clears the date. The
        // focus that goes to the field's popup, the error box or out of the browser window
        // does not leave the field.
        leave(event) {
            const to = event.relatedTarget;
            if ((this.popup && this.popup.contains(to)) || (to instanceof Element && (to.closest('dialog') || menuBar.contains(to)))
                || !document.hasFocus()) {
                this.leftForAnotherWindow = true;
                return;
            }
            this.check();
        }

        check() {
            const text = this.input.value;
            if (text === '') {
                this.date = 0;
                return;
            }
            if (!engine)
                return;
            const date = engine.parseDate(text);
            if (Number.isNaN(date)) {
                if (!modalOpen())
                    this.input.focus();
                return;
            }
            this.date = date;
        }

        popupAction() {
            if (!engine)
                return;
            if (!this.popup)
                this.popup = new CalendarPopup(this);
            if (this.popup.visible)
                this.popup.cancel();
            else
                this.popup.show();
        }
    }

    const FirstDate = -693593; // 1 January 0001
    const LastDate = 2958465; // 31 December 9999
    const clampDate = (date) => Math.min(Math.max(date, FirstDate), LastDate);
    const monthNames = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
                        'October', 'November', 'December'];
    const dayNames = ['Mo', 'Tu', 'We', 'Th', 'Fr', 'Sa', 'Su']; // Monday first
    const startOfWeek = 1; // Monday
    const svg = (points) =>
        `<svg viewBox="0 0 16 16" aria-hidden="true">${points.map((p) => `<polygon points="${p}"/>`).join('')}</svg>`;
    // Triangles of a 16-pixel button (c = 4, h2 = 8).
    const arrows = {
        prevYear: svg(['11,4 11,12 8,7', '7,4 7,12 4,7']),
        prevMonth: svg(['11,4 11,11 4,7']),
        nextMonth: svg(['4,4 4,11 11,7']),
        nextYear: svg(['8,4 8,12 11,7', '4,4 4,12 7,7']),
        close: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M4 12 L12 3" stroke="#800000" stroke-width="2"/>'
            + '<path d="M4 3 L12 12" stroke="#800000" stroke-width="3"/></svg>',
    };
    let popupCount = 0;

    class CalendarPopup {
        constructor(field) {
            this.field = field;
            this.tracking = false;
            const id = `CalPop${++popupCount}`;
            const root = document.createElement('div');
            root.className = 'calpop';
            root.id = id;
            root.hidden = true;
            root.setAttribute('role', 'dialog');
            const u = (n) => `calc(${n} * var(--u))`;
            const place = (element, left, top) => {
                element.style.left = u(left);
                element.style.top = u(top);
                return element;
            };
            const add = (tag, className, left, top, parent = root) => {
                const element = document.createElement(tag);
                element.className = className;
                parent.appendChild(place(element, left, top));
                return element;
            };
            this.title = add('div', 'caltitle', 36, 2);
            this.title.id = `${id}Title`;
            this.title.setAttribute('aria-live', 'polite');
            // Named by its month, as the title shows it.
            root.setAttribute('aria-labelledby', this.title.id);
            const step = (name, label, left, top) => {
                const button = add('button', `step ${name}`, left, top);
                button.type = 'button';
                button.tabIndex = -1;
                button.setAttribute('aria-label', label);
                button.innerHTML = arrows[name];
                button.addEventListener('pointerdown', (event) => {
                    event.preventDefault();
                    this.key(name);
                });
                return button;
            };
            step('prevYear', 'Previous year', 4, 2);
            step('prevMonth', 'Previous month', 20, 2);
            step('nextMonth', 'Next month', 140, 2);
            step('nextYear', 'Next year', 156, 2);
            // The grid holds the keyboard focus and points at the current day.
            this.grid = add('div', 'calgrid', 0, 19);
            this.grid.style.width = u(176);
            this.grid.style.height = u(121);
            this.grid.tabIndex = -1;
            this.grid.setAttribute('role', 'grid');
            this.grid.setAttribute('aria-labelledby', this.title.id);
            const head = add('div', 'calrow', 0, 0, this.grid);
            head.setAttribute('role', 'row');
            for (let column = 1; column <= 7; column++) {
                const name = add('div', 'dayname', 4 + 24 * (column - 1), 0, head);
                name.setAttribute('role', 'columnheader');
                name.textContent = dayNames[(startOfWeek + column - 2) % 7];
                name.style.position = 'absolute';
            }
            add('div', 'etched', 4, 33);
            this.cells = [];
            for (let row = 1; row <= 6; row++) {
                const line = add('div', 'calrow', 0, row * 17, this.grid);
                line.setAttribute('role', 'row');
                for (let column = 1; column <= 7; column++) {
                    const cell = add('div', 'cell', 4 + 24 * (column - 1), 0, line);
                    cell.style.position = 'absolute';
                    cell.id = `${id}Cell${this.cells.length + 1}`;
                    cell.setAttribute('role', 'gridcell');
                    cell.dataset.cell = String(this.cells.length + 1);
                    this.cells.push(cell);
                }
            }
            step('close', 'Close', 156, 122);
            for (const row of this.grid.querySelectorAll('.calrow')) {
                row.style.position = 'absolute';
                row.style.left = '0';
                row.style.width = u(176);
                row.style.height = u(17);
            }
            this.root = root;
            // Nothing in the popup takes the focus from the grid, its buttons included.
            root.addEventListener('mousedown', (event) => event.preventDefault());
            root.addEventListener('keydown', (event) => {
                const key = {
                    Enter: 'enter',
                    Escape: 'escape',
                    PageUp: 'prevMonth',
                    PageDown: 'nextMonth',
                    End: 'prevYear',
                    Home: 'nextYear',
                    ArrowLeft: -1,
                    ArrowRight: 1,
                    ArrowUp: -7,
                    ArrowDown: 7,
                }[event.key];
                if (key === undefined)
                    return;
                event.preventDefault();
                event.stopPropagation();
                this.key(key);
            });
            root.addEventListener('pointerdown', (event) => this.pointerDown(event));
            root.addEventListener('pointermove', (event) => this.pointerMove(event));
            root.addEventListener('pointerup', () => this.pointerUp());
            // Losing activation closes the popup without writing a date; the focus that goes
            // elsewhere than to the field leaves the field.
            root.addEventListener('focusout', (event) => {
                const to = event.relatedTarget;
                if (!this.visible || root.contains(to))
                    return;
                this.hide(false);
                field.leftForAnotherWindow = false;
                if (to !== field.input && document.hasFocus())
                    field.check();
            });
            document.body.appendChild(root);
        }

        get visible() {
            return !this.root.hidden;
        }

        contains(element) {
            return element instanceof Node && this.root.contains(element);
        }

        // Below the field, or above it where the page ends; moved left where it would leave
        // the right edge.
        placeBy(input) {
            const box = input.getBoundingClientRect();
            const width = this.root.offsetWidth;
            const height = this.root.offsetHeight;
            const viewWidth = document.documentElement.clientWidth;
            const viewHeight = document.documentElement.clientHeight;
            let left = box.left + 1;
            if (left + width > viewWidth)
                left = viewWidth - width - 1;
            let top = box.bottom + 1;
            if (top + height > viewHeight && box.top - height >= 0)
                top = box.top - height;
            this.root.style.left = `${Math.max(left, 0) + window.scrollX}px`;
            this.root.style.top = `${top + window.scrollY}px`;
        }

        show() {
            const text = this.field.input.value;
            let date = text === '' ? NaN : engine.parseDate(text);
            if (Number.isNaN(date))
                date = engine.today();
            this.start(date);
            this.root.hidden = false;
            this.field.button.setAttribute('aria-expanded', 'true');
            this.placeBy(this.field.input);
            this.render();
            this.grid.focus();
        }

        hide(focusField) {
            this.tracking = false;
            this.root.hidden = true;
            this.field.button.setAttribute('aria-expanded', 'false');
            if (focusField)
                this.field.input.focus();
        }

        cancel() {
            this.hide(true);
        }

        write() {
            const date = this.current;
            this.hide(false);
            this.field.setDate(date);
            this.field.input.focus();
        }

        // Calendar arithmetic of the shown month.
        start(date) {
            this.current = clampDate(date);
            this.split();
        }

        split() {
            const civil = engine.splitDate(this.current);
            this.year = civil.year;
            this.month = civil.month;
            this.day = civil.day;
        }

        // February by the shown year.
        daysInMonth(month) {
            return engine.daysInMonth(this.year, month);
        }

        firstCell() {
            const sundayFirst = engine.weekdayOf(engine.makeDate(this.year, this.month, 1));
            const mondayFirst = sundayFirst === 1 ? 7 : sundayFirst - 1;
            return ((mondayFirst - startOfWeek + 7) % 7) + 1;
        }

        currentCell() {
            return this.firstCell() + this.day - 1;
        }

        moveDate(days) {
            this.current = clampDate(this.current + days);
            this.split();
        }

        // To the same month and day of the next or previous year; 29 February goes to 1 March.
        yearStep(direction) {
            const year = this.year + direction;
            if (year < 1 || year > 9999)
                return direction * 366;
            let target = engine.makeDate(year, this.month, this.day);
            if (Number.isNaN(target))
                target = engine.makeDate(year, 3, 1);
            return target - this.current;
        }

        key(action) {
            switch (action) {
            case 'enter':
                this.write();
                return;
            case 'escape':
            case 'close':
                this.cancel();
                return;
            case 'prevMonth':
                this.moveDate(-this.daysInMonth(this.month === 1 ? 12 : this.month - 1));
                break;
            case 'nextMonth':
                this.moveDate(this.daysInMonth(this.month));
                break;
            case 'prevYear':
                this.moveDate(this.yearStep(-1));
                break;
            case 'nextYear':
                this.moveDate(this.yearStep(1));
                break;
            default:
                this.moveDate(action);
                break;
            }
            this.render();
        }

        render() {
            this.title.textContent = `${monthNames[this.month - 1]} ${this.year}`;
            const first = this.firstCell();
            const last = first + this.daysInMonth(this.month) - 1;
            const current = this.currentCell();
            this.cells.forEach((cell, i) => {
                const n = i + 1;
                const day = n >= first && n <= last;
                cell.textContent = day ? String(n - first + 1) : '';
                // Each day is named by its date.
                if (day)
                    cell.setAttribute('aria-label', engine.formatDate(engine.makeDate(this.year, this.month, n - first + 1)));
                else
                    cell.removeAttribute('aria-label');
                cell.classList.toggle('day', day);
                cell.classList.toggle('current', n === current);
                if (n === current)
                    cell.setAttribute('aria-selected', 'true');
                else
                    cell.removeAttribute('aria-selected');
            });
            this.grid.setAttribute('aria-activedescendant', this.cells[current - 1].id);
        }

        cellAt(event) {
            const element = document.elementFromPoint(event.clientX, event.clientY);
            return element && element.classList.contains('day') && this.root.contains(element)
                ? Number(element.dataset.cell)
                : 0;
        }

        // A press on a day makes it current; while the button is held the current day follows
        // the pointer, and the release writes it.
        pointerDown(event) {
            if (event.target.closest('.step'))
                return;
            event.preventDefault();
            this.grid.focus();
            const cell = this.cellAt(event);
            if (!cell)
                return;
            this.tracking = true;
            this.root.setPointerCapture(event.pointerId);
            this.moveDate(cell - this.currentCell());
            this.render();
        }

        pointerMove(event) {
            if (!this.tracking)
                return;
            const cell = this.cellAt(event);
            if (cell && cell !== this.currentCell()) {
                this.moveDate(cell - this.currentCell());
                this.render();
            }
        }

        pointerUp() {
            if (this.tracking)
                this.write();
        }
    }

    const dateFields = ['CycleEdit', 'TIS', 'TIG'].map((id) => new DateField($(id)));

    // A text into its field, a date field's own record of it included.
    function setFieldText(id, text) {
        const field = dateFields.find((f) => f.input.id === id);
        if (field)
            field.setText(text);
        else
            $(id).value = text;
    }

    let pending = false;
    // The Compute button and the menu's Compute.
    function compute() {
        if (engine)
            computeClick();
        else
            pending = true;
    }
    $('Compute').addEventListener('click', compute);

    // The menu bar. The focus in it stands for the window's menu mode: the control that had
    // the focus before gets it back when a command runs or Escape leaves the bar, and a date
    // field treats the bar as it treats another window. A command of Contents is a link to the
    // help pages, opened in a window of their own.
    const menuTitles = [$('Controls1'), $('Help1')];
    const menuOf = (title) => $(title.getAttribute('aria-controls'));
    const itemsOf = (menu) => [...menu.querySelectorAll('[role=menuitem]')];
    const commands = { Compute1: compute, About1: showAbout };
    let openTitle = null;
    let focusBeforeMenu = null;

    function focusTitle(title) {
        for (const other of menuTitles)
            other.tabIndex = other === title ? 0 : -1;
        title.focus();
    }

    function closeMenu() {
        if (!openTitle)
            return;
        menuOf(openTitle).hidden = true;
        openTitle.setAttribute('aria-expanded', 'false');
        openTitle = null;
    }

    // Opens a title's menu with the focus on its first or last item, or on the title.
    function openMenu(title, at = 'first') {
        if (openTitle !== title)
            closeMenu();
        const menu = menuOf(title);
        menu.hidden = false;
        title.setAttribute('aria-expanded', 'true');
        openTitle = title;
        focusTitle(title);
        const items = itemsOf(menu);
        if (at !== 'title')
            items[at === 'last' ? items.length - 1 : 0].focus();
    }

    function leaveMenu() {
        closeMenu();
        const to = focusBeforeMenu && focusBeforeMenu.isConnected ? focusBeforeMenu : $('Compute');
        focusBeforeMenu = null;
        to.focus();
    }

    function runItem(item) {
        leaveMenu();
        const command = commands[item.id];
        if (command)
            command();
    }

    menuBar.addEventListener('focusin', (event) => {
        const from = event.relatedTarget;
        if (from instanceof Element && !menuBar.contains(from) && !from.closest('dialog'))
            focusBeforeMenu = from;
    });
    // The focus going elsewhere closes the menu; a date field then checks its text, as for any
    // focus that leaves it.
    menuBar.addEventListener('focusout', (event) => {
        const to = event.relatedTarget;
        if (menuBar.contains(to))
            return;
        closeMenu();
        if (!document.hasFocus() || (to instanceof Element && to.closest('dialog')))
            return;
        const field = dateFields.find((f) => f.input === focusBeforeMenu);
        focusBeforeMenu = null;
        if (field) {
            field.leftForAnotherWindow = false;
            if (to !== field.input)
                field.check();
        }
    });
    // The pointer leaves the focus where it is until a title or an item is chosen.
    menuBar.addEventListener('mousedown', (event) => event.preventDefault());
    menuBar.addEventListener('click', (event) => {
        const item = event.target.closest('[role=menuitem]');
        if (!item)
            return;
        if (menuTitles.includes(item)) {
            if (openTitle === item)
                leaveMenu();
            else
                openMenu(item, 'title');
        } else {
            runItem(item); // Contents goes on to open its link
        }
    });
    menuBar.addEventListener('mouseover', (event) => {
        const item = event.target.closest('[role=menuitem]');
        if (!item || !openTitle)
            return;
        if (menuTitles.includes(item)) {
            if (item !== openTitle)
                openMenu(item, 'title');
        } else {
            item.focus();
        }
    });

    menuBar.addEventListener('keydown', (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey)
            return;
        const item = event.target.closest('[role=menuitem]');
        if (!item)
            return;
        const onTitle = menuTitles.includes(item);
        const title = onTitle ? item : $(item.closest('[role=menu]').getAttribute('aria-labelledby'));
        const items = itemsOf(menuOf(title));
        const step = (list, from, by) => list[(list.indexOf(from) + by + list.length) % list.length];
        switch (event.key) {
        case 'ArrowLeft':
        case 'ArrowRight': {
            const next = step(menuTitles, title, event.key === 'ArrowRight' ? 1 : -1);
            if (openTitle)
                openMenu(next);
            else
                focusTitle(next);
            break;
        }
        case 'ArrowDown':
        case 'ArrowUp':
            if (onTitle)
                openMenu(title, event.key === 'ArrowDown' ? 'first' : 'last');
            else
                step(items, item, event.key === 'ArrowDown' ? 1 : -1).focus();
            break;
        case 'Home':
        case 'End':
            if (onTitle)
                focusTitle(menuTitles[event.key === 'Home' ? 0 : menuTitles.length - 1]);
            else
                items[event.key === 'Home' ? 0 : items.length - 1].focus();
            break;
        case 'Enter':
        case ' ':
            if (onTitle)
                openMenu(title);
            else
                item.click();
            break;
        case 'Escape':
            if (onTitle)
                leaveMenu();
            else {
                closeMenu();
                focusTitle(title);
            }
            break;
        case 'Tab':
            closeMenu();
            return;
        default: {
            // A letter: on the bar the title it underlines, in a menu the next item that
            // begins with it.
            const letter = event.key.length === 1 ? event.key.toLowerCase() : '';
            const begins = (element) => element.textContent.trim().toLowerCase().startsWith(letter);
            if (!letter)
                return;
            if (onTitle) {
                const match = menuTitles.find(begins);
                if (match)
                    openMenu(match);
            } else {
                const after = [...items.slice(items.indexOf(item) + 1), ...items.slice(0, items.indexOf(item) + 1)];
                const match = after.find(begins);
                if (match)
                    match.focus();
            }
            break;
        }
        }
        event.preventDefault();
    });

    // Alt with a title's underlined letter opens its menu from anywhere in the window, but not
    // while a modal box or a calendar popup has the keyboard.
    document.addEventListener('keydown', (event) => {
        if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey || modalOpen()
            || (document.activeElement && document.activeElement.closest('.calpop')))
            return;
        const title = menuTitles.find((t) => {
            const letter = t.getAttribute('aria-keyshortcuts').slice(-1);
            return event.code === `Key${letter}` || event.key.toUpperCase() === letter;
        });
        if (!title)
            return;
        event.preventDefault();
        openMenu(title);
    });

    function fillFromLink() {
        let any = false;
        for (const [name, id] of Object.entries(optionFields)) {
            const value = params.get(name);
            if (value !== undefined) {
                setFieldText(id, value);
                any = true;
            }
        }
        const ratings = params.get('ratings');
        if (ratings !== undefined && /^[0-5]{10}$/.test(ratings)) {
            rowLetters.forEach((letter, i) => {
                const digit = ratings[i];
                for (const button of document.querySelectorAll(`input[name="${letter}"]`))
                    button.checked = digit !== '0' && button.value === digit;
            });
            any = true;
        }
        return any;
    }

    createTallixEngine().then((module) => {
        engine = wrapEngine(module);
        engine.setDelimiter(delimiter);
        // The window's defaults as the engine has them, the dates with the separator in force.
        engine.defaultTexts().split('\t').forEach((text, i) => setFieldText(textFields[i], unescapeText(text)));
        if (fillFromLink() || pending)
            computeClick();
        document.documentElement.dataset.engine = 'ready';
        performance.mark('tallix-ready');
    }, (error) => {
        document.documentElement.dataset.engine = 'failed';
        showError(String(error && error.message ? error.message : error));
    });
})();
